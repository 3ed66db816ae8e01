/*
 * Sets up shapes, child objects, trigger boxes and the list of marked objects for the code that
 * dresses a level; each helper works straight on the engine's objects and keeps no state of its
 * own.
 */
#include "content/level_parts.h"

#include "content/level_marker.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace content::level_parts {

kvx::Shape& shape(kvx::Object& o, kvx::ShapeKind kind, const kvx::Vec3& size,
                  const kvx::Vec4& colour, const kvx::Vec3& offset, const kvx::Quat& rotation) {
    kvx::Shape& s = o.add<kvx::Shape>();
    s.shape = kind;
    s.size = size;
    s.colour = colour;
    s.offset = offset;
    s.rotation = rotation;
    return s;
}

kvx::Object& child(kvx::Engine& e, std::string name, kvx::Object& parent, const kvx::Vec3& at,
                   bool active) {
    kvx::Object& o = e.create_object(std::move(name), &parent);
    o.set_local_position(at);
    o.set_active(active);
    return o;
}

kvx::Collider& player_volume(kvx::Object& o, float half_width, float height) {
    // The box is given by half extents and raised by half its height: a height of 3 gives 1.5 and
    // a centre at 1.5, so it spans 0 to 3 above the origin.
    kvx::Collider& c = kvx::add_box_collider(o, {half_width, 0.5f * height, half_width},
                                             {0.0f, 0.5f * height, 0.0f});
    c.is_trigger = true;
    return c;
}

// The pairs hold bare pointers, so use the list before anything destroys those objects.
std::vector<std::pair<kvx::Object*, const LevelMarker*>> placed_markers(kvx::Engine& e) {
    std::vector<std::pair<kvx::Object*, const LevelMarker*>> placed;
    for (const auto& o : e.objects())
        if (o->alive())
            if (const LevelMarker* m = o->get<LevelMarker>()) placed.emplace_back(o.get(), m);
    return placed;
}

}  // namespace content::level_parts
