#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {

// Scene references a behaviour needs: an unset one is named in the developer log once per field
// ("timer: DisplayTimerPoints is not set"), so hooks that run every step do not flood the log.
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

private:
    void report(const Behaviour& owner, std::string_view field);
    std::vector<std::string> reported_;
};

}  // namespace kvx
