#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

class Button;
class Toggle;

// The root of an interface: its scale from canvas units to screen pixels, and the routing of
// touches (and the pointer, which reads as a touch) to the buttons and toggles below it that have
// a RectTransform. A finger that lands on the topmost usable element (the last in hierarchy order)
// presses it; lifting it releases, and clicks when it is still over the element. Fingers a
// joystick has taken are left to it. Buttons with a key are tapped when the key goes down.
class Canvas : public Behaviour {
public:
    KVX_BEHAVIOUR(Canvas)

    enum class ScaleMode {
        ConstantPixelSize,    // scale_factor pixels per unit
        ScaleWithScreenSize,  // the reference resolution stretched to the screen
    };
    ScaleMode scale_mode = ScaleMode::ScaleWithScreenSize;
    Vec2 reference_resolution{1280.0f, 720.0f};
    // 0 follows the screen width, 1 its height, between them a blend (in log space, so halving
    // one and doubling the other cancel out).
    float match_width_or_height = 0.0f;
    float scale_factor = 1.0f;
    // Canvases are drawn lowest first (equal ones in creation order), so higher ones cover lower.
    int sort_order = 0;

    // Pixels per canvas unit on a screen of that size (always > 0).
    float scale_for(Vec2 screen) const;
    float scale() const;
    Vec2 screen_size() const;

    void frame() override;
    void disabled() override;

private:
    struct Press {
        int touch;
        Ref<Object> target;
        bool toggle;
    };
    void route_began(int touch, Vec2 point);
    void route_finished(const Press& press, Vec2 point, bool cancelled);
    void tap_keys();

    std::vector<Press> presses_;
};

}  // namespace kvx
