#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

// A scene object: name, tag, active flag, transform (parent, children, local position, rotation
// and scale) and components. Objects are created and destroyed through the engine.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }

    bool active_self() const { return active_self_; }
    // Its own flag and all its parents'.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    Ref<Object> ref() const;
    Handle handle() const { return self_; }
    bool attached() const { return engine_ != nullptr; }
    Engine& engine() const { return *engine_; }
    bool alive() const { return alive_; }
    bool marked_for_destruction() const { return destroy_at_ >= 0.0; }
    int scene() const { return scene_; }

    // Transform, local.
    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        note_moved();
    }
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = q;
        note_moved();
    }
    Vec3 local_euler() const;
    void set_local_euler(const Vec3& degrees);
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        note_moved();
    }

    // Transform, world.
    Vec3 position() const;
    void set_position(const Vec3& world);
    Quat rotation() const;
    void set_rotation(const Quat& world);
    Vec3 euler() const;
    void set_euler(const Vec3& degrees);
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Point and direction conversions between this object's local space and the world.
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;
    void translate(const Vec3& world_delta) { set_position(position() + world_delta); }

    // Hierarchy.
    Object* parent() const { return parent_; }
    // keep_world: keep the world position and rotation (else keep the local ones).
    void set_parent(Object* parent, bool keep_world = true);
    const std::vector<Object*>& children() const { return children_; }
    Object* find_child(std::string_view name) const;  // direct child by name
    // Last among its parent's children: drawn over its siblings, first to take a touch.
    void set_as_last_sibling();

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args);
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (c->alive())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    Ref<T> get_ref() const;
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->alive())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Move tracking, for the physics world's dirty list. While the engine tracks moves, the first
    // change to this object's transform or parent after clear_moved() lists it once in
    // Engine::moved_objects. What lies under it moved with it, and is found through it.
    bool move_listed() const { return move_listed_; }
    void clear_moved() { move_listed_ = false; }
    // Where the physics world keeps this object's first collider (-1: none); it chains the rest.
    int physics_slot() const { return physics_slot_; }
    void set_physics_slot(int slot) { physics_slot_ = slot; }

private:
    friend class Engine;
    void refresh_active_in_hierarchy(bool parent_active);
    void note_moved() {
        if (!move_listed_) list_moved();
    }
    void list_moved();

    Engine* engine_ = nullptr;
    Handle self_{};
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool alive_ = true;
    bool kept_ = false;
    bool awaiting_activation_ = true;  // created but not yet seen by the activation pass
    bool move_listed_ = false;
    double destroy_at_ = -1.0;
    int scene_ = -1;
    int physics_slot_ = -1;
    uint64_t order_ = 0;  // creation order

    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    // Receivers of each message name on this object, built on first use and dropped whenever the
    // components change.
    struct Receiver {
        Behaviour* behaviour;
        const Operation* operation;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, std::vector<Receiver>, NameHash, std::equal_to<>>
        receivers_;
};

}  // namespace kvx
