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

    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    void draw(GameApp& app);

private:
    void draw_objects(GameApp& app);
    void draw_store(GameApp& app);
    void draw_journal(GameApp& app);
    void draw_time(GameApp& app);
    void draw_services(GameApp& app);

    bool visible_ = false;
    char new_remote_key_[64] = {};
};

}  // namespace kvx3
