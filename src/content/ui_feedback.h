#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Engine;
class Object;
class Text;
}  // namespace kvx

// How the interface answers the player: counters that pop when they grow and flash when they
// are short, padlocks that shake, stars of the best runs. Looks only; what the game does stays
// with its own behaviours.
namespace content {

// Gives the built scene's counters, padlocks and panels their animations (after the layout).
void add_interface_feedback(kvx::Engine& engine);

}  // namespace content

// A currency counter that pops, with its icon, each time its number grows; a jump of more than
// one is counted up on `rolling`, drawn over the counter's own text, which keeps the new value
// (hidden) meanwhile.
class CounterPop : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CounterPop)

    static constexpr float kCountSeconds = 0.6f;

    kvx::Ref<kvx::Object> icon;   // pops with the number
    kvx::Ref<kvx::Text> rolling;  // inactive while not counting

    bool counting() const { return elapsed_ >= 0.0f; }

    void first_frame() override;
    void frame() override;
    void disabled() override;

private:
    void count(float dt);
    void stop();
    std::string shown_;
    long long from_ = 0;
    long long to_ = 0;
    float elapsed_ = -1.0f;
    float rest_alpha_ = 1.0f;
};

// Keeps the points display up while the points run: the tutorial's first play hides it until
// its regular-play state, which a first run never reaches.
class TimerDisplayGuard : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TimerDisplayGuard)

    kvx::Ref<kvx::Object> display;

    void frame() override;
};

class ImageDisplayXYVertical;

// The carousel's captions: the name of the character on the centred page, and the chosen
// character's page marked as selected (its Select button greyed to "Selected", with a check).
class CarouselSelectionLook : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CarouselSelectionLook)

    kvx::Ref<ImageDisplayXYVertical> carousel;
    kvx::Ref<kvx::Text> characterName;
    kvx::Ref<kvx::Object> selectButton;  // its text and picture change with the state
    kvx::Ref<kvx::Object> selectedCheck;

    void frame() override;

private:
    int page_ = -1;
    int chosen_ = -1;
};

// The splash's logo grows in with a bounce and breathes; the mascot hops below it.
class SplashMotion : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(SplashMotion)

    kvx::Ref<kvx::Object> logo;
    kvx::Ref<kvx::Object> mascot;

    void frame() override;

private:
    float time_ = 0.0f;
    float mascot_rest_ = 0.0f;
    bool started_ = false;
};

// The credits roll up through the window, from the bottom of its room to under its title, and
// start again; a line shows only while all of it is in the room, fading in and out at the edges.
class CreditsRoll : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CreditsRoll)

    kvx::Ref<kvx::Object> roll;  // the lines' parent, moved up
    float bottom = -200.0f;      // the room, in the window's units from its centre
    float top = 150.0f;
    float speed = 40.0f;  // units a second
    float fade = 40.0f;   // units at each edge

    void enabled() override;
    void frame() override;

private:
    void place(float offset);
    float offset_ = 0.0f;
};

// The loading bar: the hub sets its object's x scale from 0 to 1; the bar is drawn that long.
class LoadingBarLook : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LoadingBarLook)

    void after_frame() override;
};
