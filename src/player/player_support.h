#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class AndroidNativeSound;

// Small pieces the controllers and cameras share.
namespace player {

// The project's physics gravity. The controllers add it to their own jump and fall velocity; the
// mover itself knows no gravity.
inline constexpr kvx::Vec3 Gravity{0.0f, -9.81f, 0.0f};

// One of the sample pool's effects; silent while there is no sound object.
void play(void (AndroidNativeSound::*effect)());

// A unit vector along v, or zero when v is too short to have a direction (the camera's forward
// flattened while it looks straight down), so nothing downstream turns into NaN.
kvx::Vec3 normalized_or_zero(const kvx::Vec3& v);

// Names a reference the scene left unset in the developer log, once per field, so hooks that run
// every step do not flood the log.
class RequiredRefs {
public:
    template <class T>
    T* get(const kvx::Behaviour& owner, const kvx::Ref<T>& ref, std::string_view field) {
        T* p = ref.get();
        if (!p) report(owner, field);
        return p;
    }

private:
    void report(const kvx::Behaviour& owner, std::string_view field);
    std::vector<std::string> reported_;
};

}  // namespace player
