#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {

// Scene references a behaviour needs: an unset one is named in the developer log once per field
// ("timer: DisplayTimerPoints is not set"), so hooks that run every step do not flood the log.
// The macros below spell a member field once, as both the reference and its logged name.
class RequiredRefs {
public:
    template <class T>
    T* get(const Behaviour& owner, const Ref<T>& ref, std::string_view field) {
        T* p = ref.get();
        if (!p) report(owner, field);
        return p;
    }
    // Shows or hides the referenced object.
    void set_active(const Behaviour& owner, const Ref<Object>& ref, bool on,
                    std::string_view field);
    // Names a reference found missing some other way (a component absent from its object).
    void report(const Behaviour& owner, std::string_view field);

private:
    std::vector<std::string> reported_;
};

}  // namespace kvx

// Inside a behaviour: `KVX_REQUIRED(refs_, field)` is the field's target or nullptr (logged).
#define KVX_REQUIRED(refs, field) (refs).get(*this, field, #field)
// Inside a behaviour: shows (on) or hides the object the field references.
#define KVX_SET_ACTIVE(refs, field, on) (refs).set_active(*this, field, on, #field)
// From a static function that reaches a behaviour: `KVX_REQUIRED_OF(*hub, refs_, field)`.
#define KVX_REQUIRED_OF(owner, refs, field) (owner).refs.get(owner, (owner).field, #field)
// A class's static reference, logged as "Class.field":
// `KVX_REQUIRED_STATIC(refs_, timer, Instance)`.
#define KVX_REQUIRED_STATIC(refs, Class, field) (refs).get(*this, Class::field, #Class "." #field)
// A reference held by another object, logged as "holder.field" after the field or class that
// leads there: `KVX_REQUIRED_IN(refs_, CRC, *controller, character)`.
#define KVX_REQUIRED_IN(refs, holder, object, field) \
    (refs).get(*this, (object).field, #holder "." #field)
#define KVX_SET_ACTIVE_IN(refs, holder, object, field, on) \
    (refs).set_active(*this, (object).field, on, #holder "." #field)
// A field found missing some other way (a component absent from the object it references).
#define KVX_REPORT(refs, field) ((void)sizeof(field), (refs).report(*this, #field))
