/*
 * Shows an SDL error box with no parent, so it does not need the game's window.
 */
#include "platform/window/message_box.h"

#include <SDL2/SDL.h>

#include "platform/window/window.h"

namespace kvx {

void show_error_box(const std::string& title, const std::string& text) {
    if (!display_named()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace kvx
