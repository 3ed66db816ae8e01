/*
 * Declares a behaviour that does its work once, on its first frame, keeping the version in gameVer
 * and writing it to a referenced label.
 */
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Text;
}

// Writes the installed version into the settings menu.
class checkVersion : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(checkVersion)

    std::string gameVer;
    kvx::Ref<kvx::Text> versionInSettings;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};
