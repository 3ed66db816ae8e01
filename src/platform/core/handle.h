#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace kvx {

class Engine;
class Object;
class Component;

// A slot index plus the generation it was issued with; a destroyed slot bumps its generation, so
// every handle issued before reads as empty from then on.
struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 is never issued: a default handle is empty
    bool operator==(const Handle&) const = default;
};

// Implemented by the engine; kept out of line so handles need not see the engine.
void* engine_resolve(const Engine* engine, Handle handle);
void engine_report_empty(const Engine* engine, const std::type_info& type);

// A reference to a scene object or a component. Reads as empty once its target is destroyed.
// Dereferencing an empty reference is a programming error: it is reported in the developer log
// and lands on an inert stand-in of the type instead of undefined behaviour.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Engine* engine, Handle handle) : engine_(engine), handle_(handle) {}

    T* get() const {
        if (!engine_ || handle_.generation == 0) return nullptr;
        void* p = engine_resolve(engine_, handle_);
        if (!p) return nullptr;
        // Slots hold an Object* or a Component*; components come back down to their own type.
        if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    Handle handle() const { return handle_; }
    const Engine* engine() const { return engine_; }
    void reset() { *this = Ref(); }

    bool operator==(const Ref& other) const { return handle_ == other.handle_; }

    // The same target seen as another component type (checked).
    template <class U>
    Ref<U> as() const {
        T* p = get();
        return p && dynamic_cast<U*>(p) ? Ref<U>(engine_, handle_) : Ref<U>();
    }

private:
    T* checked() const {
        if (T* p = get()) return p;
        engine_report_empty(engine_, typeid(T));
        static T stand_in;
        return &stand_in;
    }

    const Engine* engine_ = nullptr;
    Handle handle_{};
};

}  // namespace kvx
