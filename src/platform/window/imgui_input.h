#pragma once

#include <SDL2/SDL.h>

#include "platform/window/event_pump.h"

struct ImGuiContext;

namespace kvx {

class Window;

// Feeds a Dear ImGui context from SDL: pointer, wheel, buttons, keys, typed text and the display
// size, and tells the event pump what ImGui takes for itself.
class ImGuiInput {
public:
    explicit ImGuiInput(ImGuiContext* context);

    EventPump::Taken process(const SDL_Event& event);
    // Before ImGui::NewFrame(): the display's size and scale, and the frame's length.
    void new_frame(const Window& window, double delta_time);

private:
    ImGuiContext* context_;
};

}  // namespace kvx
