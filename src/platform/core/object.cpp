/*
 * Computes world transforms on demand by walking up the parent chain, while activity is cached in
 * each object and pushed down when it changes. World setters convert into the parent's space and
 * store only local values, so a parent's move carries its children without touching them. Changes
 * to the transform or parent go through note_moved(), which lists the object with the engine while
 * moves are tracked.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kvx {

Ref<Object> Object::ref() const {
    return Ref<Object>(engine_, self_);
}

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// An unchanged result ends the descent, since the children depend on this object only through it.
void Object::refresh_active_in_hierarchy(bool parent_active) {
    bool now = active_self_ && parent_active;
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    if (engine_ && alive_) engine_->on_active_changed(*this, now);
    // Walks a copy, so a change to children_ during a nested notification cannot invalidate the
    // loop.
    for (Object* c : std::vector<Object*>(children_)) c->refresh_active_in_hierarchy(now);
}

Vec3 Object::local_euler() const {
    return euler_from_quat(local_rotation_);
}
void Object::set_local_euler(const Vec3& degrees) {
    local_rotation_ = quat_from_euler(degrees);
    note_moved();
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Object::set_rotation(const Quat& world) {
    local_rotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    note_moved();
}

Vec3 Object::euler() const {
    return euler_from_quat(rotation());
}
void Object::set_euler(const Vec3& degrees) {
    set_rotation(quat_from_euler(degrees));
}

Vec3 Object::transform_point(const Vec3& local) const {
    Vec3 p = local_rotation_ * (local_scale_ * local) + local_position_;
    return parent_ ? parent_->transform_point(p) : p;
}

// Undoes transform_point() from the root down: position, rotation, then scale. With position x 10,
// scale 2 and no rotation, world x 14 gives (14 - 10) / 2 = 2. An axis with scale 0 gives 0
// instead of a division by zero.
Vec3 Object::inverse_transform_point(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    p = glm::inverse(local_rotation_) * (p - local_position_);
    return {local_scale_.x != 0 ? p.x / local_scale_.x : 0.0f,
            local_scale_.y != 0 ? p.y / local_scale_.y : 0.0f,
            local_scale_.z != 0 ? p.z / local_scale_.z : 0.0f};
}

Vec3 Object::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Object::set_position(const Vec3& world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
    note_moved();
}

Vec3 Object::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Object::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Object::up() const {
    return rotation() * Vec3(0, 1, 0);
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Taken before the relink, as both read through parent_. A root object at x 11 put under an
    // unrotated, unscaled parent at x 10 ends with local x 1. Local scale is left as it was.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    note_moved();
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
    }
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

void Object::set_as_last_sibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

void Object::list_moved() {
    // With tracking off the flag stays false, so the first move after tracking starts is still
    // listed.
    if (!engine_ || !engine_->track_moved_objects) return;
    move_listed_ = true;
    engine_->moved_objects.push_back(self_);
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->alive_ && c->name_ == name) return c;
    return nullptr;
}

}  // namespace kvx
