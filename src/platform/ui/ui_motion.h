#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

class CanvasGroup;
class RectTransform;

// Short animations of interface elements. They run on unscaled time, so they play while the
// game is paused, and each leaves its element exactly as it found it when it ends.

// A swell and settle of the element's drawn scale: a counter that just changed.
class UiPop : public Behaviour {
public:
    KVX_BEHAVIOUR(UiPop)

    float peak = 1.25f;     // the largest scale, reached a third of the way through
    float duration = 0.3f;  // seconds

    void Pop();
    bool playing() const { return elapsed_ >= 0.0f; }

    void frame() override;
    void disabled() override;
    const OperationTable* operations() const override;

private:
    void finish();
    float elapsed_ = -1.0f;
    Vec2 rest_{0.0f};  // the position it had: moved to keep the middle still, given back at the end
};

// A sideways shake that dies away: something that refuses (a locked padlock).
class UiShake : public Behaviour {
public:
    KVX_BEHAVIOUR(UiShake)

    float amplitude = 9.0f;  // canvas units at the start
    float duration = 0.45f;  // seconds
    float cycles = 4.0f;     // swings over the duration

    void Shake();
    bool playing() const { return elapsed_ >= 0.0f; }
    // Where the shake has the element now, from its resting place.
    float offset() const;

    void frame() override;
    void disabled() override;
    const OperationTable* operations() const override;

private:
    void apply(float dx);
    float elapsed_ = -1.0f;
    float applied_ = 0.0f;  // the offset added to the element's position, taken off at the end
};

// The element's text and picture blink to a warning colour a few times: a counter that is short.
class UiFlash : public Behaviour {
public:
    KVX_BEHAVIOUR(UiFlash)

    Vec4 colour{1.0f, 0.2f, 0.2f, 1.0f};
    int blinks = 3;
    float duration = 0.75f;  // seconds for all of them

    void Flash();
    bool playing() const { return elapsed_ >= 0.0f; }
    bool lit() const;  // showing the warning colour at this moment

    void frame() override;
    void disabled() override;
    const OperationTable* operations() const override;

private:
    void show(bool on);
    float elapsed_ = -1.0f;
    bool on_ = false;
    Vec4 text_rest_{1.0f};
    Vec4 image_rest_{1.0f};
};

// Each time its object is shown, it fades in from clear and grows to its size from a little
// smaller: a panel coming up. Hidden after it was on screen, it goes the same way back: the
// object is inactive at once (no touch reaches it, the game goes on), and the interface
// renderer keeps drawing a closing image of it for `leave` seconds.
class UiAppear : public Behaviour {
public:
    KVX_BEHAVIOUR(UiAppear)

    float from_scale = 0.88f;
    float duration = 0.2f;  // seconds
    float delay = 0.0f;     // seconds clear before it starts to come in
    float leave = 0.2f;     // seconds the closing image takes to fade and shrink away

    bool playing() const { return elapsed_ >= 0.0f; }

    // How the closing image looks now: its opacity and its scale about its middle; nothing
    // once it is gone, or while its object is shown.
    struct Look {
        float alpha = 1.0f;
        float scale = 1.0f;
    };
    std::optional<Look> leaving() const;

    void enabled() override;
    void frame() override;
    void disabled() override;

private:
    void show(float t);  // 0 at the start, 1 at the end
    float shown() const;  // how far in it is: 0 clear, 1 fully there
    float elapsed_ = -1.0f;
    bool sized_ = false;
    Vec2 rest_size_{0.0f};
    bool seen_ = false;       // a frame has passed since it was shown: it has been on screen
    double left_at_ = -1.0;   // unscaled time it was hidden at, while leaving
    float left_from_ = 1.0f;  // how far in it was then
};

// Each time its object is shown it pulses for a moment, then fades and hides itself again: a
// passing notice.
class UiBriefly : public Behaviour {
public:
    KVX_BEHAVIOUR(UiBriefly)

    float shown_for = 2.0f;  // seconds pulsing
    float fade = 0.4f;       // seconds fading out after that
    float pulses = 4.0f;     // swells while shown

    void enabled() override;
    void frame() override;
    void disabled() override;

private:
    void look(float alpha, float scale);
    float elapsed_ = -1.0f;
};

}  // namespace kvx
