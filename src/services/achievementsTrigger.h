#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Object;
}

// A special place of a level, recognised by its object's name; the player reaching it is
// remembered once per installation and told to the game services.
class achievementsTrigger : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(achievementsTrigger)

    kvx::Ref<kvx::Object> _GPautentication_ach;

    void trigger_enter(const kvx::TriggerContact& contact) override;
};
