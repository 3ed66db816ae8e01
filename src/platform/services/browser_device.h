#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvx {

// The device services' forms in a web page (the browser build only).

// Opens the link in a new tab, the game's page staying as it is.
bool browser_open_link(const std::vector<std::string>& argv);
// Hands the picture to the browser's share sheet where it has one (Web Share with the file),
// else downloads it under `name`.
void browser_share_png(std::span<const uint8_t> png, const std::string& name,
                       const std::string& title, const std::string& text);
// navigator.onLine: a browser that says it is online counts as a local network.
bool browser_online();

}  // namespace kvx
