#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kvx3 {

struct CommandLine;
class GameApp;

// The line printed, with status 2, when there is no display to open the window on.
inline constexpr const char* kNoDisplayLine =
    "kvx3: no display to open a window on (use --headless --script FILE)";

// The game in a window: SDL events into the game, one game frame per shown frame with the real
// elapsed time (paced to the target frame rate), the scene and the interface drawn, a frame-time
// readout, the developer overlay (F1), F11 fullscreen. With `cl.script` the scenario runs in the
// window instead, every frame drawn, as fast as it goes. Gives the exit status: 0, the script's
// status, or 2 with one line on `err` when no window can be opened. `crash_handlers`: a run that
// keeps its data also keeps a crash report (while the player allows it).
int run_windowed_game(const CommandLine& cl, std::ostream& out, std::ostream& err,
                      bool crash_handlers = false);

#ifdef __EMSCRIPTEN__
// The game the page is running (null before run_windowed_game started it).
GameApp* browser_game_app();
#endif

// The current frame drawn by both renderers into an offscreen GL ES context of the screen's
// size, written as a PNG (headless screenshots). False with the reason.
bool write_offscreen_screenshot(GameApp& app, const std::string& path, std::string& error);

}  // namespace kvx3
