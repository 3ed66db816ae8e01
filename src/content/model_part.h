#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace content {

// The simple solids the characters are made of. Capsules, cylinders and cones stand along the
// part's local Y axis (a cone's point up).
enum class PartShape { Box, Sphere, Capsule, Cylinder, Cone };

// One visible piece of a model, drawn at its object's transform: the part's joint is the object,
// the solid sits at `offset` from it (a leg hangs below its hip), turned by `rotation` within the
// object. Animation moves the objects; the solids ride along with them and their children.
class ModelPart : public kvx::Component {
public:
    PartShape shape = PartShape::Box;
    kvx::Vec3 size{1.0f};    // full extents along the part's axes; a sphere's are its diameters
    kvx::Vec4 colour{1.0f};  // RGBA, 0 to 1; alpha below 1 is see-through (the ghost)
    kvx::Vec3 offset{0.0f};  // centre of the solid in the object's local space
    kvx::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace content
