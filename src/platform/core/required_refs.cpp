/*
 * Resolves the references a behaviour needs and logs a missing field's name once per RequiredRefs
 * object.
 */
#include "platform/core/required_refs.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kvx {

void RequiredRefs::set_active(const Behaviour& owner, const Ref<Object>& ref, bool on,
                              std::string_view field) {
    if (Object* o = get(owner, ref, field)) o->set_active(on);
}

void RequiredRefs::report(const Behaviour& owner, std::string_view field) {
    // Names are compared as text, so fields of different holders need distinct names to be logged
    // separately.
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.emplace_back(field);
    owner.log().error(std::string(owner.class_name()) + ": " + std::string(field) + " is not set");
}

}  // namespace kvx
