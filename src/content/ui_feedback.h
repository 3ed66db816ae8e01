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

// A currency counter that pops, with its icon, each time its number grows.
class CounterPop : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CounterPop)

    kvx::Ref<kvx::Object> icon;  // pops with the number

    void first_frame() override;
    void frame() override;

private:
    std::string shown_;
};

// Keeps the points display up while the points run: the tutorial's first play hides it until
// its regular-play state, which a first run never reaches.
class TimerDisplayGuard : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TimerDisplayGuard)

    kvx::Ref<kvx::Object> display;

    void frame() override;
};
