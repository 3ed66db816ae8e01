#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/render_math.h"
#include "platform/render/shape.h"

namespace kvx {

class Engine;

// Which GPU mesh a shape draws with: a primitive kind (capsules also by their height over
// diameter, in hundredths) or a shared mesh.
struct MeshKey {
    ShapeKind kind = ShapeKind::Box;
    int variant = 0;
    const MeshData* mesh = nullptr;
    auto operator<=>(const MeshKey&) const = default;
};

// Shapes that can share one instanced draw call.
struct BatchKey {
    MeshKey mesh;
    std::string texture;
    std::string top_texture;
    bool lit = true;
    bool casts_shadow = true;
    bool mirrored = false;  // a negative scale turns the winding round
    bool additive = false;
    auto operator<=>(const BatchKey&) const = default;
};

// Per-instance data exactly as the instance buffer holds it.
struct Instance {
    Mat4 model;
    glm::mat3 normal;
    Vec4 colour;
    Vec4 params;  // emission, tiling x, tiling y, metres per repeat (0: by tiling)
};
static_assert(sizeof(Instance) == 33 * sizeof(float), "the instance buffer layout is packed");

struct Batch {
    BatchKey key;
    std::shared_ptr<const MeshData> mesh;  // kept alive while the frame draws it
    std::vector<Instance> instances;
};

// A shape's reach: the sphere round everything it draws, in world space.
struct Bounds {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};

// The box round a stored mesh's positions, kept while the mesh lives.
struct MeshBox {
    std::weak_ptr<const MeshData> owner;
    Vec3 centre{0.0f};
    Vec3 half{0.0f};
};

// Every visible shape of the loaded scene sorted into draw batches: opaque ones grouped by key,
// nearest to `eye` first (batches by their nearest shape, so what hides others draws first),
// see-through ones (alpha below 1) back to front from `eye`, with neighbours of one key merged,
// light (additive) ones grouped by key.
struct SceneDraws {
    std::vector<Batch> opaque;
    std::vector<Batch> transparent;
    std::vector<Batch> additive;
    int shapes = 0;                                           // submitted for drawing
    int culled = 0;                                           // wholly outside the view
    std::vector<float> nearest;                               // per opaque batch, while sorting
    std::unordered_map<const MeshData*, MeshBox> mesh_boxes;  // kept from frame to frame
    void clear();
};

// The matrix a shape draws with: its object's world matrix, then offset, rotation and the
// mesh's scale from `size`. False for a shape with nothing to draw (a zero-width capsule, a mesh
// without triangles).
bool shape_model(const Shape& shape, Mat4* model, MeshKey* key);

// The sphere round a unit-mesh box of half extents `half` about `centre` drawn with `model`.
Bounds model_bounds(const Mat4& model, const Vec3& centre, const Vec3& half);

// With a frustum, shapes wholly outside it are counted in `culled` and left out.
void collect_shapes(Engine& engine, const Vec3& eye, SceneDraws* out,
                    const Frustum* frustum = nullptr);

}  // namespace kvx
