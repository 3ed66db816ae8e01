/*
 * Translates SDL events into the input fields of one Dear ImGui context. The constructor fills the
 * key table once, process records each event and reports what ImGui wants to keep, and new_frame
 * supplies the display size and frame length before ImGui begins its frame. Each of them makes the
 * stored context current for its own duration only, so callers may work with another context in
 * between.
 */
#include "platform/window/imgui_input.h"

#include <imgui.h>

#include "platform/window/window.h"

namespace kvx {

namespace {

// Makes `context` current for one call and puts the previous one back.
class CurrentContext {
public:
    // The previous context is read in the initialiser list, before the body replaces it.
    explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~CurrentContext() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

}  // namespace

// The context is held as a bare pointer and never freed here, so it must outlive this object.
ImGuiInput::ImGuiInput(ImGuiContext* context) : context_(context) {
    CurrentContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "kvx3-sdl";
    // KeysDown is indexed by SDL's scancodes.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

// ImGui works out its capture flags in NewFrame, so the result reflects the last frame started,
// not the event just recorded.
EventPump::Taken ImGuiInput::process(const SDL_Event& event) {
    CurrentContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            io.MousePos =
                ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // ImGui counts left, right, middle as 0, 1, 2, while SDL puts middle before right.
            // Other buttons get -1 and update only the position.
            int b = event.button.button == SDL_BUTTON_LEFT     ? 0
                    : event.button.button == SDL_BUTTON_RIGHT  ? 1
                    : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
            if (b >= 0) io.MouseDown[b] = event.type == SDL_MOUSEBUTTONDOWN;
            io.MousePos =
                ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        }
        case SDL_MOUSEWHEEL:
            // Steps are added, not assigned, because several wheel events can arrive before one
            // ImGui frame uses them.
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = event.key.keysym.scancode;
            // The bound keeps a scancode from writing outside KeysDown.
            if (code >= 0 && code < IM_ARRAYSIZE(io.KeysDown))
                io.KeysDown[code] = event.type == SDL_KEYDOWN;
            // Modifiers come from SDL's whole state, not from this key: releasing left Shift while
            // right Shift is held leaves KeyShift true.
            const SDL_Keymod mod = SDL_GetModState();
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
            break;
        }
        case SDL_WINDOWEVENT:
            // ImGui reads -FLT_MAX as no mouse at all, so nothing stays hovered once the pointer
            // has left.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            break;
        default:
            break;
    }
    return {io.WantCaptureKeyboard || io.WantTextInput, io.WantCaptureMouse};
}

void ImGuiInput::new_frame(const Window& window, double delta_time) {
    CurrentContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    const Vec2 size = window.window_size();
    const Vec2 pixels = window.drawable_size();
    io.DisplaySize = ImVec2(size.x, size.y);
    // A zero size would divide by zero, so the earlier scale is kept then. 2560 pixels over 1280
    // units give a scale of 2.
    if (size.x > 0 && size.y > 0)
        io.DisplayFramebufferScale = ImVec2(pixels.x / size.x, pixels.y / size.y);
    // ImGui needs a positive frame length, so zero or less becomes a sixtieth of a second.
    io.DeltaTime = delta_time > 0.0 ? static_cast<float>(delta_time) : 1.0f / 60.0f;
}

}  // namespace kvx
