#pragma once

#include <string>

namespace kvx3 {

class GameApp;

// The developer overlay of the windowed game (F1): the scene's objects and their active flags,
// the store's keys and values, the last analytics events and log lines, the time scale, and
// switches for the local services (network, ad fill, remote values). Draws with the current
// Dear ImGui context, between NewFrame and Render.
class DevOverlay {
public:
    static constexpr size_t kRecentLines = 40;
    static constexpr double kReloadSeconds = 4.0;  // a successful reload's line stays this long

    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // The outcome of the last reload (F5), shown at the bottom of the screen whether the overlay
    // is open or not: a failure until the next reload, a success for a few seconds.
    void set_reload_line(std::string line, bool failed);
    const std::string& reload_line() const { return reload_line_; }
    void draw(GameApp& app);

private:
    void draw_objects(GameApp& app);
    void draw_store(GameApp& app);
    void draw_journal(GameApp& app);
    void draw_time(GameApp& app);
    void draw_services(GameApp& app);
    void draw_reload_line();

    bool visible_ = false;
    std::string reload_line_;
    bool reload_failed_ = false;
    double reload_shown_at_ = 0.0;  // Dear ImGui time when the line came
    char new_remote_key_[64] = {};
};

}  // namespace kvx3
