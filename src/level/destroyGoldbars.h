#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

// Remembers by name the pick-ups that must never come back (the dynamite), in the store, and
// removes them whenever a level loads. The list is shared by all levels.
class destroyGoldbars : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(destroyGoldbars)

    std::vector<std::string> namesOfDestroyedObjects;   // in pick-up order
    std::vector<std::string> GetdestroyedObjectsArray;  // as read from the store when created
    std::vector<std::string> destroyedObjectsArray;     // as last written to the store
    int32_t iG = 0;                                     // name being removed on the first frame

    void created() override;
    void first_frame() override;

    // Stores the whole name list; the dynamite appends its name and calls this.
    void UpdateArray();

    const kvx::OperationTable* operations() const override;
};
