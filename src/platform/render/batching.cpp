/*
 * Turns the scene's live, visible shapes into instanced draw batches for one frame. collect_shapes
 * walks the objects, gets a matrix and mesh key from shape_model, drops what the frustum cannot
 * see, and files each instance as additive, see-through or opaque. Sorting comes after the walk,
 * because the index maps used while grouping hold positions in the unsorted lists. The caller's
 * SceneDraws carries the mesh box cache from one call to the next.
 */
#include "platform/render/batching.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/render_math.h"

namespace kvx {

// Leaves mesh_boxes alone, so the boxes of stored meshes need not be measured again every frame.
void SceneDraws::clear() {
    opaque.clear();
    transparent.clear();
    additive.clear();
    shapes = 0;
    culled = 0;
}

// Writes model and key only when it returns true. The mesh's scale applies first, then the shape's
// rotation, then its offset, so the offset is not stretched by size.
bool shape_model(const Shape& shape, Mat4* model, MeshKey* key) {
    MeshKey k;
    k.kind = shape.shape;
    Vec3 scale = shape.size;
    switch (shape.shape) {
        case ShapeKind::Plane:
            // A plane has no thickness, so size.y is ignored; a zero there would make the matrix
            // singular.
            scale.y = 1.0f;
            break;
        case ShapeKind::Capsule: {
            const float d = shape.size.x;
            // Written as a negated test so that a NaN width is refused too.
            if (!(std::fabs(d) > 1e-6f)) return false;
            const float ratio = clamp(std::fabs(shape.size.y / d), 1.0f, 100.0f);
            // A capsule 0.5 wide and 1.5 high has ratio 3 and variant 300. The scale below uses
            // the width for y as well, since the height is already in the mesh; a height under the
            // width counts as ratio 1.
            k.variant = static_cast<int>(std::lround(ratio * 100.0f));
            scale = Vec3(d, d, shape.size.z);
            break;
        }
        case ShapeKind::Mesh:
            // local_box reads shape.mesh without a null check and relies on this refusal.
            if (!shape.mesh || shape.mesh->indices.empty()) return false;
            k.mesh = shape.mesh.get();
            break;
        default:
            break;
    }
    *model = world_matrix(shape.object()) * glm::translate(Mat4(1.0f), shape.offset) *
             glm::mat4_cast(shape.rotation) * glm::scale(Mat4(1.0f), scale);
    *key = k;
    return true;
}

// Opposite corners of the box lie equally far from its centre, so four of the eight are enough. A
// unit cube with no scaling gives a radius of about 0.87.
Bounds model_bounds(const Mat4& model, const Vec3& centre, const Vec3& half) {
    const Vec3 a = Vec3(model[0]) * half.x, b = Vec3(model[1]) * half.y,
               c = Vec3(model[2]) * half.z;
    // The farthest corner of the turned, stretched box is one of these four.
    const float r2 =
        std::max(std::max(glm::dot(a + b + c, a + b + c), glm::dot(a + b - c, a + b - c)),
                 std::max(glm::dot(a - b + c, a - b + c), glm::dot(a - b - c, a - b - c)));
    return {Vec3(model * Vec4(centre, 1.0f)), std::sqrt(r2)};
}

namespace {

// The box round what a mesh key draws, at unit size before the model matrix.
void local_box(const MeshKey& key, const Shape& shape, SceneDraws& draws, Vec3* centre,
               Vec3* half) {
    *centre = Vec3(0.0f);
    switch (key.kind) {
        case ShapeKind::Plane:
            *half = Vec3(0.5f, 0.0f, 0.5f);
            return;
        case ShapeKind::Capsule:
            *half = Vec3(0.5f, 0.005f * static_cast<float>(key.variant), 0.5f);
            return;
        case ShapeKind::Mesh: {
            // A new entry has an empty owner, so it is measured below. The owner check also
            // catches a new mesh allocated at the address of a freed one: the old owner has
            // expired and no longer matches.
            MeshBox& box = draws.mesh_boxes[key.mesh];
            if (box.owner.lock() != shape.mesh) {
                Vec3 lo(0.0f), hi(0.0f);
                // Starting from a real position keeps the origin out of the box when the mesh lies
                // away from it.
                if (!shape.mesh->positions.empty()) lo = hi = shape.mesh->positions.front();
                for (const Vec3& p : shape.mesh->positions) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                box = {shape.mesh, 0.5f * (lo + hi), 0.5f * (hi - lo)};
            }
            *centre = box.centre;
            *half = box.half;
            return;
        }
        default:
            *half = Vec3(0.5f);
            return;
    }
}

// How far the near side of an instance's unit box is, roughly: a long wall beside the camera
// counts as near though its middle is far.
float near_side(const Instance& i, const Vec3& eye) {
    // Takes half the box's diagonal off the distance to its middle. A wall 20 by 3 by 1 whose
    // middle is 12 away counts as about 1.9 away. The result may be negative close up, which still
    // sorts correctly.
    const Vec3 a(i.model[0]), b(i.model[1]), c(i.model[2]);
    const float half = 0.5f * std::sqrt(glm::dot(a, a) + glm::dot(b, b) + glm::dot(c, c));
    return glm::length(Vec3(i.model[3]) - eye) - half;
}

// Nearest first within each opaque batch and among the batches: what stands in front fills the
// depth buffer early, so the pixels it hides are never shaded.
void sort_front_to_back(SceneDraws& draws, const Vec3& eye) {
    draws.nearest.clear();
    for (Batch& b : draws.opaque) {
        // Stable, so shapes at equal distance keep their scene order.
        std::stable_sort(b.instances.begin(), b.instances.end(),
                         [&](const Instance& x, const Instance& y) {
                             return near_side(x, eye) < near_side(y, eye);
                         });
        // The instances are sorted by now, so the front one gives the batch's own distance.
        draws.nearest.push_back(b.instances.empty() ? 0.0f : near_side(b.instances.front(), eye));
    }
    // Sorts indices rather than batches, because nearest is matched to opaque by position and must
    // not shift while it is being compared.
    std::vector<size_t> order(draws.opaque.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return draws.nearest[x] < draws.nearest[y]; });
    std::vector<Batch> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(draws.opaque[i]));
    draws.opaque = std::move(sorted);
}

void drop_stale_boxes(SceneDraws& draws) {
    for (auto it = draws.mesh_boxes.begin(); it != draws.mesh_boxes.end();)
        it = it->second.owner.expired() ? draws.mesh_boxes.erase(it) : std::next(it);
}

}  // namespace

void collect_shapes(Engine& engine, const Vec3& eye, SceneDraws* out, const Frustum* frustum) {
    out->clear();
    // Expired entries do no harm, as local_box checks the owner, so they are swept out only once
    // the cache has grown past 64.
    if (out->mesh_boxes.size() > 64) drop_stale_boxes(*out);
    std::map<BatchKey, size_t> opaque_index, additive_index;
    struct Clear {
        float distance;
        Batch batch;
    };
    std::vector<Clear> clear;
    for (const auto& owned : engine.objects()) {
        const Object& o = *owned;
        if (!o.alive() || !o.active_in_hierarchy()) continue;
        for (const auto& component : o.components()) {
            if (!component->alive()) continue;
            const auto* shape = dynamic_cast<const Shape*>(component.get());
            // Fully transparent shapes are skipped before any matrix work, and the negated test
            // skips a NaN alpha as well.
            if (!shape || !shape->visible || !(shape->colour.w > 0.0f)) continue;
            Instance inst;
            BatchKey key;
            if (!shape_model(*shape, &inst.model, &key.mesh)) continue;
            if (frustum) {
                Vec3 centre, half;
                local_box(key.mesh, *shape, *out, &centre, &half);
                const Bounds b = model_bounds(inst.model, centre, half);
                // Culling comes before the normal matrix and the key's strings, so hidden shapes
                // cost little.
                if (!frustum->sees(b.centre, b.radius)) {
                    ++out->culled;
                    continue;
                }
            }
            inst.normal = normal_matrix(inst.model);
            // Clamping must precede the alpha test below: an alpha of 1.5 becomes 1 and the shape
            // counts as opaque.
            inst.colour = glm::clamp(shape->colour, Vec4(0.0f), Vec4(1.0f));
            const float metres =
                std::isfinite(shape->texture_metres) ? std::max(shape->texture_metres, 0.0f) : 0.0f;
            inst.params = Vec4(clamp01(shape->emission), shape->tiling.x, shape->tiling.y, metres);
            key.texture = shape->texture;
            key.top_texture = shape->top_texture;
            key.lit = shape->lit;
            key.casts_shadow = shape->casts_shadow;
            // Mirroring one axis or three makes the determinant negative; mirroring two is just a
            // turn and keeps the winding.
            key.mirrored = glm::determinant(glm::mat3(inst.model)) < 0.0f;
            key.additive = shape->additive;
            ++out->shapes;
            // Tested before alpha, so an additive shape with alpha below 1 is still grouped and
            // never depth sorted.
            if (key.additive) {
                // Light adds up in any order: grouped like the opaque ones.
                auto [it, fresh] = additive_index.try_emplace(key, out->additive.size());
                if (fresh) out->additive.push_back({key, shape->mesh, {}});
                out->additive[it->second].instances.push_back(inst);
                continue;
            }
            if (inst.colour.w < 1.0f) {
                Batch b{key, shape->mesh, {inst}};
                clear.push_back({glm::length(Vec3(inst.model[3]) - eye), std::move(b)});
                continue;
            }
            // The current size is the slot a new batch will take, so a fresh entry must be
            // followed by exactly one push_back.
            auto [it, fresh] = opaque_index.try_emplace(key, out->opaque.size());
            if (fresh) out->opaque.push_back({key, shape->mesh, {}});
            out->opaque[it->second].instances.push_back(inst);
        }
    }
    sort_front_to_back(*out, eye);
    std::stable_sort(clear.begin(), clear.end(),
                     [](const Clear& a, const Clear& b) { return a.distance > b.distance; });
    for (Clear& c : clear) {
        // Only the last batch may take the instance, which keeps the back to front order. Keys A,
        // A, B, A give three batches: two As, B, then A.
        if (!out->transparent.empty() && out->transparent.back().key == c.batch.key)
            out->transparent.back().instances.push_back(c.batch.instances.front());
        else
            out->transparent.push_back(std::move(c.batch));
    }
}

}  // namespace kvx
