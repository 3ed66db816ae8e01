#include "platform/render/blob_shadows.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/render_math.h"

namespace kvx {

// White with an alpha that is full in the middle and falls smoothly to nothing at the rim.
unsigned make_blob_texture() {
    constexpr int n = 32;
    std::vector<unsigned char> px(static_cast<size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at texel centres, so the picture is symmetrical: the first and last columns
            // give -0.97 and 0.97.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            // Full from the middle to 40 % out, then a soft fall to the rim.
            const float t = clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) / 0.6f);
            // Only alpha is written; the colour stays at the 255 it was filled with. At 0.7 of the
            // way out t is 0.5 and alpha 128.
            px[static_cast<size_t>((y * n + x) * 4 + 3)] =
                static_cast<unsigned char>(std::lround(255.0f * t * t * (3.0f - 2.0f * t)));
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The minifying filter reads mipmaps, so without this call the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The caller owns the texture and must delete it.
    return id;
}

// A flat disc on the ground under each enabled BlobShadow, as one batch of see-through planes.
void collect_blobs(Engine& engine, const Frustum& frustum, Batch* out) {
    out->key = BatchKey{};
    out->key.mesh.kind = ShapeKind::Plane;
    out->key.lit = false;
    out->mesh.reset();
    out->instances.clear();
    for (const auto& owned : engine.objects()) {
        const Object& o = *owned;
        if (!o.alive() || !o.active_in_hierarchy()) continue;
        const auto* blob = o.get<BlobShadow>();
        if (!blob || !blob->alive() || !blob->enabled || !(blob->radius > 0.0f)) continue;
        const Vec3 p = o.position();
        // The object's own height is ignored; the small lift keeps the disc from depth fighting
        // with the ground.
        const Vec3 at(p.x, blob->ground + 0.03f, p.z);
        // The plane's corners reach 1.41 times farther than this radius, but the picture is fully
        // transparent there.
        if (!frustum.sees(at, blob->radius)) continue;
        Instance inst;
        // The unit plane reaches 0.5 each way, so a radius of 0.4 needs a scale of 0.8.
        inst.model = glm::scale(glm::translate(Mat4(1.0f), at), Vec3(2.0f * blob->radius, 1.0f,
                                                                     2.0f * blob->radius));
        inst.normal = glm::mat3(1.0f);
        inst.colour = Vec4(0.0f, 0.0f, 0.0f, clamp01(blob->darkness));
        inst.params = Vec4(0.0f, 1.0f, 1.0f, 0.0f);
        out->instances.push_back(inst);
    }
}

}  // namespace kvx
