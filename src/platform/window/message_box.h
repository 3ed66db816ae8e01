#pragma once

#include <string>

namespace kvx {

// A modal error box for a player who started the game from a desktop and sees no terminal.
// Does nothing when there is no display to show it on.
void show_error_box(const std::string& title, const std::string& text);

}  // namespace kvx
