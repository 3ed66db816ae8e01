/*
 * Draws one frame of the scene into whatever framebuffer the caller has bound. init() builds the
 * GL objects in a State, and draw() then passes one Frame through fixed steps: view and lights,
 * shadow map, target, opaque solids, sky, blended solids, particles, and last the copy or the
 * filters into the caller's frame. The steps share GL state and the instance buffer, so their
 * order matters: draw_solids() uploads the instances and uniforms that draw_see_through() still
 * uses. When the device refuses a target, a shadow map or a copy, a flag in State switches that
 * feature off and later frames go without it.
 */
#include "platform/render/scene_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/batching.h"
#include "platform/render/blob_shadows.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/meshes.h"
#include "platform/render/particles.h"
#include "platform/render/post_effects.h"
#include "platform/render/render_environment.h"
#include "platform/render/render_math.h"
#include "platform/render/scene_shaders.h"
#include "platform/render/shadow_map.h"
#include "platform/render/textures.h"

namespace kvx {

namespace {

constexpr int kMaxPointLights = 4;
constexpr int kShadowMapSize = 2048;
constexpr float kShadowDistance = 32.0f;  // metres from the camera that get real shadows
constexpr float kShadowReach = 30.0f;     // metres towards the sun that casters may stand
constexpr int kSamples = 4;               // multisampling at high quality

// Uniform locations of one build of the solid shader. GL gives -1 for a uniform that a build does
// not use and ignores writes to -1, so both builds can share this struct and the same upload code.
struct SolidProgram {
    GLuint id = 0;
    GLint view_proj, texture, top_texture, has_top, lit, two_sided, additive, eye, sun_direction,
        sun_colour, ambient, point_count, point_position, point_colour, specular, fog, fog_colour,
        shadows, shadow_map, shadow_matrix, shadow_texel, shadow_offset;
};

struct PostProgram {
    GLuint id = 0;
    GLint source, time, strength, size;
};

// Uploaded as raw bytes: three Vec4 in a row, matching attributes 0 to 2 set in init() and
// draw_particles(). The w of the first holds the size and the w of the last the look's number as a
// float.
struct ParticleInstance {
    Vec4 position_size;
    Vec4 colour;
    Vec4 velocity_look;
};

// What one frame is lit by.
struct Lighting {
    Vec3 sun_direction{0.0f, -1.0f, 0.0f};
    Vec3 sun_colour{1.0f};
    bool scene_sun = false;  // a sun of the scene's own, not the default: only it casts shadows
    Vec3 ambient{0.35f, 0.35f, 0.4f};
    int points = 0;
    // xyz is the world position, w the range.
    std::array<Vec4, kMaxPointLights> point_position{};
    std::array<Vec3, kMaxPointLights> point_colour{};
    Vec3 sky_top{0.35f, 0.55f, 0.85f};
    Vec3 sky_horizon{0.75f, 0.85f, 0.95f};
    bool fog = false;
    Vec3 fog_colour{0.7f, 0.75f, 0.8f};
    float fog_start = 30.0f;
    float fog_end = 120.0f;
};

// A stored mesh of a level piece: uploaded once, dropped when its last owner is gone.
struct SharedMesh {
    // Weak so that this cache does not keep a mesh's data alive; drop_stale_meshes() frees the GPU
    // copy once it has expired.
    std::weak_ptr<const MeshData> owner;
    GpuMesh gpu;
    bool usable = false;
};

// Walks the live, active objects once. The first enabled directional light becomes the sun and the
// first environment sets sky, ambient and fog; later ones are passed over. Point lights are
// collected and the max_points nearest to the eye kept, so max_points must not exceed
// kMaxPointLights, the size of the arrays they are copied into.
Lighting gather_lighting(Engine& engine, const Vec3& eye, int max_points) {
    Lighting out;
    // The default sun: from above, a little from behind the left shoulder, so that walls facing
    // different ways do not look alike.
    out.sun_direction = glm::normalize(Vec3(0.3f, -1.0f, 0.45f));
    bool have_sun = false, have_environment = false;
    struct Point {
        float distance;
        Vec4 position;
        Vec3 colour;
    };
    std::vector<Point> points;
    for (const auto& owned : engine.objects()) {
        const Object& o = *owned;
        if (!o.alive() || !o.active_in_hierarchy()) continue;
        for (const auto& c : o.components()) {
            if (!c->alive()) continue;
            if (const auto* light = dynamic_cast<const Light*>(c.get())) {
                if (!light->enabled) continue;
                const Vec3 colour = light->colour * std::max(light->intensity, 0.0f);
                if (light->type == Light::Type::Directional) {
                    if (have_sun) continue;
                    have_sun = true;
                    out.scene_sun = true;
                    const Vec3 f = o.forward();
                    // A forward vector of no length cannot be normalised, so the sun then shines
                    // straight down.
                    out.sun_direction = glm::length(f) > 1e-6f ? glm::normalize(f) : Vec3(0, -1, 0);
                    out.sun_colour = colour;
                } else if (light->range > 0.0f) {
                    const Vec3 p = o.position();
                    points.push_back({glm::length(p - eye), Vec4(p, light->range), colour});
                }
            } else if (const auto* env = dynamic_cast<const RenderEnvironment*>(c.get())) {
                if (have_environment) continue;
                have_environment = true;
                out.sky_top = env->sky_top;
                out.sky_horizon = env->sky_horizon;
                out.ambient = env->ambient;
                out.fog = env->fog;
                out.fog_colour = env->fog_colour;
                out.fog_start = env->fog_start;
                out.fog_end = env->fog_end;
            }
        }
    }
    // Ranked by distance to the eye alone: with 4 places and lights at 2, 9, 5, 7 and 3 metres,
    // the one at 9 is left out. Being stable, the sort keeps object order for equal distances, so
    // ties resolve the same way each frame while that order holds.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.distance < b.distance; });
    out.points = std::min(static_cast<int>(points.size()), max_points);
    for (int i = 0; i < out.points; ++i) {
        out.point_position[static_cast<size_t>(i)] = points[static_cast<size_t>(i)].position;
        out.point_colour[static_cast<size_t>(i)] = points[static_cast<size_t>(i)].colour;
    }
    return out;
}

// The header goes in front because GLSL requires #version at the very start; a #define after it,
// such as SHADOWS, selects what gets compiled in.
bool build_solid(SolidProgram& p, const char* header, std::string* why) {
    const std::string vertex = std::string(header) + shaders::kSolidVertex;
    const std::string fragment = std::string(header) + shaders::kSolidFragment;
    p.id = build_program(vertex.c_str(), fragment.c_str(), why);
    if (!p.id) return false;
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.view_proj = at("u_view_proj");
    p.texture = at("u_texture");
    p.top_texture = at("u_top_texture");
    p.has_top = at("u_has_top");
    p.lit = at("u_lit");
    p.two_sided = at("u_two_sided");
    p.additive = at("u_additive");
    p.eye = at("u_eye");
    p.sun_direction = at("u_sun_direction");
    p.sun_colour = at("u_sun_colour");
    p.ambient = at("u_ambient");
    p.point_count = at("u_point_count");
    p.point_position = at("u_point_position");
    p.point_colour = at("u_point_colour");
    p.specular = at("u_specular");
    p.fog = at("u_fog");
    p.fog_colour = at("u_fog_colour");
    p.shadows = at("u_shadows");
    p.shadow_map = at("u_shadow_map");
    p.shadow_matrix = at("u_shadow_matrix");
    p.shadow_texel = at("u_shadow_texel");
    p.shadow_offset = at("u_shadow_offset");
    return true;
}

bool filter_on(const Behaviour* filter) {
    return filter && filter->is_active_and_enabled();
}

}  // namespace

// Holds what lives in the GL context, plus scratch vectors that keep their capacity from frame to
// frame. init() replaces it whole, and its destructor deletes GL objects, so the context must be
// current whenever it is destroyed.
struct SceneRenderer::State {
    explicit State(const std::string& textures_dir) : textures(textures_dir) {}

    SolidProgram solid;        // high quality: shadows and shine
    SolidProgram solid_cheap;  // low quality
    GLuint shadow = 0;
    GLint shadow_view_proj = -1;
    GLuint sky = 0;
    GLint sky_inverse = -1, sky_top = -1, sky_horizon = -1;
    GLuint particle = 0;
    GLint particle_view = -1, particle_projection = -1;
    PostProgram earthquake, television;

    std::map<ShapeKind, GpuMesh> primitives;
    std::map<int, GpuMesh> capsules;  // by height over diameter, in hundredths
    std::unordered_map<const MeshData*, SharedMesh> meshes;
    TextureCache textures;

    GLuint instance_buffer = 0;
    GLuint particle_buffer = 0;
    GLuint particle_vao = 0;
    GLuint empty_vao = 0;
    // The first holds the scene; the second is made when two filters run and takes the picture
    // between them.
    std::array<RenderTarget, 2> targets;
    bool filters_usable = true;
    bool multisample_usable = true;
    // How the multisampled picture reaches the caller's frame, found out once (asking the
    // driver for errors every frame stalls a browser): straight, or through our own texture.
    enum class Copy { Unknown, Straight, ThroughTexture } copy = Copy::Unknown;
    bool software = false;  // a rasteriser on the CPU, where multisampling costs a third more
    ShadowMap shadow_map;
    bool shadows_usable = true;
    GLuint blob_texture = 0;
    GLuint cheap_sampler = 0;  // low quality: one mip level a lookup

    SceneDraws draws;
    SceneDraws shadow_draws;
    std::vector<Instance> shadow_instances;
    GLuint shadow_instance_buffer = 0;
    Batch blobs;
    SunView sun;
    std::vector<Instance> instances;
    std::vector<ParticleInstance> particles;
    uint64_t frames = 0;

    // Runs for a half-built State too, when init() fails: names still 0 are skipped.
    ~State() {
        auto drop = [](GLuint& program) {
            if (program) glDeleteProgram(program);
            program = 0;
        };
        drop(solid.id);
        drop(solid_cheap.id);
        drop(shadow);
        drop(sky);
        drop(particle);
        drop(earthquake.id);
        drop(television.id);
        for (auto& [kind, mesh] : primitives) release(mesh);
        for (auto& [key, mesh] : capsules) release(mesh);
        for (auto& [key, mesh] : meshes) release(mesh.gpu);
        textures.clear();
        for (RenderTarget& t : targets) t.release();
        shadow_map.release();
        if (blob_texture) glDeleteTextures(1, &blob_texture);
        if (cheap_sampler) glDeleteSamplers(1, &cheap_sampler);
        if (instance_buffer) glDeleteBuffers(1, &instance_buffer);
        if (shadow_instance_buffer) glDeleteBuffers(1, &shadow_instance_buffer);
        if (particle_buffer) glDeleteBuffers(1, &particle_buffer);
        if (particle_vao) glDeleteVertexArrays(1, &particle_vao);
        if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
    }

    // Finds the GPU mesh for a batch, uploading capsules and stored meshes on first use; the basic
    // shapes were uploaded by init(). Null means the batch cannot be drawn. The pointer leads into
    // a map and stays good until that entry is erased.
    const GpuMesh* mesh_for(const Batch& batch, Log& log) {
        const MeshKey& key = batch.key.mesh;
        if (key.kind == ShapeKind::Capsule) {
            auto it = capsules.find(key.variant);
            if (it == capsules.end())
                it = capsules
                         .emplace(key.variant,
                                  upload(make_capsule(static_cast<float>(key.variant) / 100.0f)))
                         .first;
            return &it->second;
        }
        if (key.kind == ShapeKind::Mesh) {
            SharedMesh& m = meshes[key.mesh];
            if (m.owner.lock() != batch.mesh) {
                // New, or a new mesh where an old one lived: upload (again).
                release(m.gpu);
                // Set before the conversion is tried, so a mesh that fails is not converted, and
                // warned about, again next frame.
                m.owner = batch.mesh;
                Geometry g;
                std::string why;
                m.usable = geometry_from_mesh(*batch.mesh, &g, &why);
                if (m.usable)
                    m.gpu = upload(g);
                else
                    log.warning("mesh not drawn: " + why);
            }
            return m.usable ? &m.gpu : nullptr;
        }
        auto it = primitives.find(key.kind);
        return it == primitives.end() ? nullptr : &it->second;
    }

    // Meshes whose owners are all gone.
    void drop_stale_meshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                release(it->second.gpu);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Makes no GL call, so a renderer can be built before there is a context; until init() succeeds,
// draw() only clears to black.
SceneRenderer::SceneRenderer(std::string textures_dir) : textures_dir_(std::move(textures_dir)) {}
SceneRenderer::~SceneRenderer() = default;

std::vector<std::string> SceneRenderer::reload_changed() {
    return state_ ? state_->textures.reload_changed() : std::vector<std::string>{};
}

// Builds into a local State and hands it over at the end, so a failure leaves state_ null while
// the partly built State deletes what it had made. Needs a current GL ES 3 context. Calling it
// again drops the old State first, and cached textures and meshes are then loaded afresh as they
// are needed.
bool SceneRenderer::init(std::string* error) {
    state_.reset();
    auto s = std::make_unique<State>(textures_dir_);
    std::string why;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + why;
        return false;
    };

    if (!build_solid(s->solid, "#version 300 es\n#define SHADOWS 1\n", &why))
        return fail("solid shader");
    if (!build_solid(s->solid_cheap, "#version 300 es\n", &why)) return fail("solid shader");
    s->shadow = build_program(shaders::kShadowVertex, shaders::kShadowFragment, &why);
    if (!s->shadow) return fail("shadow shader");
    s->shadow_view_proj = glGetUniformLocation(s->shadow, "u_view_proj");

    s->sky = build_program(shaders::kSkyVertex, shaders::kSkyFragment, &why);
    if (!s->sky) return fail("sky shader");
    s->sky_inverse = glGetUniformLocation(s->sky, "u_inverse_view_proj");
    s->sky_top = glGetUniformLocation(s->sky, "u_top");
    s->sky_horizon = glGetUniformLocation(s->sky, "u_horizon");

    s->particle = build_program(shaders::kParticleVertex, shaders::kParticleFragment, &why);
    if (!s->particle) return fail("particle shader");
    s->particle_view = glGetUniformLocation(s->particle, "u_view");
    s->particle_projection = glGetUniformLocation(s->particle, "u_projection");

    auto post = [&](PostProgram& out, const char* fragment) {
        out.id = build_program(shaders::kFullscreenVertex, fragment, &why);
        if (!out.id) return false;
        out.source = glGetUniformLocation(out.id, "u_source");
        out.time = glGetUniformLocation(out.id, "u_time");
        out.strength = glGetUniformLocation(out.id, "u_strength");
        out.size = glGetUniformLocation(out.id, "u_size");
        return true;
    };
    if (!post(s->earthquake, shaders::kEarthquakeFragment)) return fail("earthquake shader");
    if (!post(s->television, shaders::kTelevisionFragment)) return fail("television shader");

    s->primitives[ShapeKind::Box] = upload(make_box());
    s->primitives[ShapeKind::Plane] = upload(make_plane());
    s->primitives[ShapeKind::Sphere] = upload(make_sphere());
    s->primitives[ShapeKind::Cylinder] = upload(make_cylinder());
    s->primitives[ShapeKind::Cone] = upload(make_cone());
    glGenBuffers(1, &s->instance_buffer);
    const auto* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer_name ? renderer_name : "";
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (name.find(cpu) != std::string::npos) s->software = true;
    glGenBuffers(1, &s->shadow_instance_buffer);
    s->blob_texture = make_blob_texture();
    // A sampler bound to a texture unit overrides the texture's own filtering, so low quality can
    // filter more cheaply without touching the textures.
    glGenSamplers(1, &s->cheap_sampler);
    glSamplerParameteri(s->cheap_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(s->cheap_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glGenVertexArrays(1, &s->particle_vao);
    glBindVertexArray(s->particle_vao);
    glGenBuffers(1, &s->particle_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, s->particle_buffer);
    // Divisor 1 makes these advance per particle, not per vertex; no attribute describes the four
    // corners of a particle.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(i * sizeof(Vec4)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &s->empty_vao);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (glGetError() != GL_NO_ERROR) {
        why = "a GL call failed while setting up";
        return fail("renderer");
    }
    state_ = std::move(s);
    return true;
}

namespace {

// The instance attributes (locations 3 to 11) of a batch whose instances start at `base` in the
// bound instance buffer.
void bind_instances(size_t base) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // The start is built into the attribute offsets because GL ES 3.0 has no instanced draw with a
    // base instance: with base 10, each attribute begins 10 * sizeof(Instance) bytes further in.
    // The bound vertex array stores these offsets together with the buffer bound at that moment,
    // so both must be bound first, and the offsets are set again for each batch.
    const size_t at = base * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint count, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(at + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, offsetof(Instance, model) + c * sizeof(Vec4));
    for (GLuint c = 0; c < 3; ++c) attribute(7 + c, 3, offsetof(Instance, normal) + c * sizeof(Vec3));
    attribute(10, 4, offsetof(Instance, colour));
    attribute(11, 4, offsetof(Instance, params));
}

// Replaces the buffer's whole storage, so GL can hand out new memory instead of waiting for a draw
// that still reads the old. Leaves the buffer bound.
void upload_instances(GLuint buffer, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

}  // namespace

// What one frame is drawn with, worked out at its start and filled in step by step.
struct SceneRenderer::Frame {
    // The framebuffer bound when draw() began; finish_frame() writes to it and binds it again.
    GLuint caller_fb = 0;
    int width = 1, height = 1;
    bool high = false;  // quality level 3 and up
    Vec3 eye{0.0f};
    float aspect = 1.0f;
    Mat4 view{1.0f}, projection{1.0f}, view_proj{1.0f};
    Frustum frustum{};
    std::vector<const Behaviour*> passes;  // the camera's image filters that are on
    Lighting light;
    const SolidProgram* solid = nullptr;
    bool shadows = false;     // the sun's shadow map is drawn and used
    bool own_target = false;  // drawn into our offscreen target, not the caller's frame
    int scene_w = 1, scene_h = 1;
    size_t first_instance = 0;  // where the next batch's instances start in the instance buffer
};

// The order is fixed by what each step leaves behind: the sun's map has to exist before solids
// sample it, opaque depth before the sky fills the gaps, and the sky before anything blends over
// it.
void SceneRenderer::draw(Engine& engine, int width, int height) {
    stats_ = Stats{};
    GLint caller = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &caller);
    width = std::max(width, 1);
    height = std::max(height, 1);

    Camera* camera = main_camera(engine);
    if (!state_ || !camera) {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Frame f = begin_frame(engine, *camera, static_cast<GLuint>(caller), width, height);
    // Ahead of set_up_target(), which then sets the framebuffer, viewport and depth state that
    // this pass changes.
    f.shadows = draw_shadow_pass(engine, *camera, f);
    set_up_target(engine, f);
    draw_solids(engine, f);
    draw_sky(f);
    draw_see_through(engine, f);
    draw_particles(engine, f.view, f.projection);
    // draw_sky() turned depth writes off and the blended steps kept them off; left like that, a
    // caller's depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    finish_frame(engine, f);
}

// The view, the camera's filters and the light of the frame.
SceneRenderer::Frame SceneRenderer::begin_frame(Engine& engine, const Camera& camera,
                                                unsigned caller_fb, int width, int height) {
    State& s = *state_;
    ++s.frames;
    Frame f;
    f.caller_fb = caller_fb;
    f.width = width;
    f.height = height;
    f.high = engine.quality_level >= 3;

    const Object& eye_object = camera.object();
    f.eye = eye_object.position();
    f.aspect = static_cast<float>(width) / static_cast<float>(height);
    f.view = view_matrix(eye_object);
    f.projection = projection_matrix(camera, f.aspect);
    f.view_proj = f.projection * f.view;
    f.frustum = Frustum::from_view_proj(f.view_proj);

    const auto* earthquake = eye_object.get<EarthquakeFilter>();
    const auto* television = eye_object.get<OldTelevisionFilter>();
    // Push order is the order of application, so the television filter works on the earthquake
    // filter's result.
    if (filter_on(earthquake)) f.passes.push_back(earthquake);
    if (filter_on(television)) f.passes.push_back(television);
    if (!s.filters_usable) f.passes.clear();

    f.light = gather_lighting(engine, f.eye, f.high ? kMaxPointLights : 1);
    stats_.point_lights = f.light.points;
    f.solid = f.high ? &s.solid : &s.solid_cheap;
    return f;
}

// The sun's shadow map first (high quality, a sun of the scene's own).
bool SceneRenderer::draw_shadow_pass(Engine& engine, const Camera& camera, const Frame& f) {
    float shadow_distance = kShadowDistance;
    // Past the end of the fog a shadow could not be seen, so the map is fitted to a shorter
    // stretch and gains detail: an end of 20 gives 20, an end of 120 keeps 32.
    if (f.light.fog) shadow_distance = std::min(shadow_distance, std::max(f.light.fog_end, 1.0f));
    return f.high && f.light.scene_sun && state_->shadows_usable &&
           draw_shadow_map(engine, f.light.sun_direction, shadow_distance, camera, f.view,
                           f.aspect);
}

// The scene goes to a target of our own with filters (half size at low quality) and for
// multisampling at high quality; else straight into the caller's frame. Then it is cleared to the
// sky's horizon colour.
void SceneRenderer::set_up_target(Engine& engine, Frame& f) {
    State& s = *state_;
    f.scene_w = f.width;
    f.scene_h = f.height;
    f.own_target = false;
    const bool multisample = f.high && s.multisample_usable &&
                             (multisampling_ == Multisampling::Always ||
                              (multisampling_ == Multisampling::Auto && !s.software));
    if (!f.passes.empty() || multisample) {
        // Filtering at low quality starts from a half-size scene, so 1280 x 720 is drawn as 640 x
        // 360 and stretched by the last pass; the lower bound of 1 keeps a one-pixel frame valid.
        if (!f.passes.empty() && !f.high) {
            f.scene_w = std::max(1, f.width / 2);
            f.scene_h = std::max(1, f.height / 2);
        }
        const int samples = multisample ? kSamples : 0;
        // The second target is asked for with two filters only, and without depth, as it receives
        // nothing but a full-screen pass.
        f.own_target = s.targets[0].ensure(f.scene_w, f.scene_h, samples, true) &&
                       (f.passes.size() < 2 || s.targets[1].ensure(f.scene_w, f.scene_h, 0, false));
        // Multisampling goes off until the next init() in either case, filters only if this frame
        // had some. A frame that wanted nothing but multisampling therefore does not cost later
        // frames their filters, which get another try without it.
        if (!f.own_target) {
            if (!f.passes.empty())
                engine.log().warning("camera filters are off: no offscreen target on this device");
            s.filters_usable = s.filters_usable && f.passes.empty();
            s.multisample_usable = false;
            f.passes.clear();
        }
    }
    if (!f.own_target) {
        f.scene_w = f.width;
        f.scene_h = f.height;
        glBindFramebuffer(GL_FRAMEBUFFER, f.caller_fb);
    } else {
        s.targets[0].bind_for_drawing();
        stats_.samples = s.targets[0].samples();
    }
    stats_.scene_width = f.scene_w;
    stats_.scene_height = f.scene_h;
    glViewport(0, 0, f.scene_w, f.scene_h);

    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, so that a sky lying exactly on the far plane passes against the default
    // cleared depth of 1.
    glDepthFunc(GL_LEQUAL);
    // glClear() obeys the depth mask, so it must be on before the clear below.
    glDepthMask(GL_TRUE);
    const Vec3& clear = f.light.sky_horizon;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Solids, nearest first: every visible one (and the blob shadows) into the instance buffer, the
// solid program set up for the frame, then the opaque ones drawn.
void SceneRenderer::draw_solids(Engine& engine, Frame& f) {
    State& s = *state_;
    collect_shapes(engine, f.eye, &s.draws, &f.frustum);
    stats_.shapes = s.draws.shapes;
    stats_.culled = s.draws.culled;
    // Blobs stand in for the map when it was not drawn, so nothing is darkened twice.
    if (!f.shadows) {
        collect_blobs(engine, f.frustum, &s.blobs);
        stats_.blob_shadows = static_cast<int>(s.blobs.instances.size());
    } else {
        // Emptied, not just left alone: draw_see_through() would otherwise draw an earlier frame's
        // blobs.
        s.blobs.instances.clear();
    }
    s.instances.clear();
    // This order is a contract with draw_batches(), which finds its instances by counting: with 30
    // opaque, 8 transparent, 4 additive and 5 blobs, the lists start at 0, 30, 38 and 42.
    for (const auto* list : {&s.draws.opaque, &s.draws.transparent, &s.draws.additive})
        for (const Batch& b : *list)
            s.instances.insert(s.instances.end(), b.instances.begin(), b.instances.end());
    s.instances.insert(s.instances.end(), s.blobs.instances.begin(), s.blobs.instances.end());
    upload_instances(s.instance_buffer, s.instances);

    use_solid_program(f);
    f.first_instance = 0;
    draw_batches(engine, f, s.draws.opaque);
}

// Sets the uniforms that hold for the whole frame; draw_batches() sets those that change per
// batch. Uniform values stay with the program, so draw_see_through() can select it again after the
// sky without repeating this.
void SceneRenderer::use_solid_program(const Frame& f) {
    State& s = *state_;
    const SolidProgram& p = *f.solid;
    const Lighting& light = f.light;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, &f.view_proj[0][0]);
    glUniform1i(p.texture, 0);
    glUniform1i(p.top_texture, 1);
    glUniform3fv(p.eye, 1, &f.eye[0]);
    glUniform3fv(p.sun_direction, 1, &light.sun_direction[0]);
    glUniform3fv(p.sun_colour, 1, &light.sun_colour[0]);
    glUniform3fv(p.ambient, 1, &light.ambient[0]);
    glUniform1i(p.point_count, light.points);
    glUniform4fv(p.point_position, kMaxPointLights, &light.point_position[0][0]);
    glUniform3fv(p.point_colour, kMaxPointLights, &light.point_colour[0][0]);
    // Start and end of the fog, then an on switch in z.
    const Vec3 fog(light.fog_start, light.fog_end, light.fog ? 1.0f : 0.0f);
    glUniform3fv(p.fog, 1, &fog[0]);
    glUniform3fv(p.fog_colour, 1, &light.fog_colour[0]);
    if (f.high) {
        glUniform1f(p.specular, 0.25f);
        glUniform1i(p.shadows, f.shadows ? 1 : 0);
        glUniform1i(p.shadow_map, 2);
        glUniformMatrix4fv(p.shadow_matrix, 1, GL_FALSE, &s.sun.to_map[0][0]);
        // Width of one map texel in texture coordinates, 1/2048 for a full-size map; the max()
        // guards the case where no map was made.
        const float texel = 1.0f / static_cast<float>(std::max(s.shadow_map.size(), 1));
        glUniform2f(p.shadow_texel, texel, texel);
        // An offset of one and a half texels in metres, so it grows with the area the map covers
        // instead of being tuned to one scene.
        glUniform1f(p.shadow_offset, 1.5f * s.sun.texel_metres);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, f.shadows ? s.shadow_map.texture() : 0);
    } else {
        // One mip level a lookup: half the texture reads.
        glBindSampler(0, s.cheap_sampler);
        glBindSampler(1, s.cheap_sampler);
    }
}

// One instanced draw a batch, its instances taken in order from `f.first_instance` on.
void SceneRenderer::draw_batches(Engine& engine, Frame& f, const std::vector<Batch>& batches,
                                 unsigned fixed_texture) {
    State& s = *state_;
    const SolidProgram& p = *f.solid;
    for (const Batch& b : batches) {
        const size_t base = f.first_instance;
        // Advanced before any skip: a batch without a mesh still occupies its place in the buffer,
        // and the ones after it would otherwise pick up its instances.
        f.first_instance += b.instances.size();
        const GpuMesh* mesh = s.mesh_for(b, engine.log());
        if (!mesh || mesh->index_count == 0 || b.instances.empty()) continue;
        glBindVertexArray(mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.instance_buffer);
        bind_instances(base);

        const ShapeKind kind = b.key.mesh.kind;
        // Planes and stored meshes are drawn from both sides, the other shapes from outside only.
        // The shader is told through the two_sided uniform as well.
        const bool two_sided = kind == ShapeKind::Plane || kind == ShapeKind::Mesh;
        if (two_sided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // A mirrored transform reverses the winding of each triangle, so the front side has to
            // be swapped too, or the shape would show its inside.
            glFrontFace(b.key.mirrored ? GL_CCW : GL_CW);
        }
        glUniform1i(p.lit, b.key.lit ? 1 : 0);
        glUniform1i(p.two_sided, two_sided ? 1 : 0);
        glUniform1i(p.additive, b.key.additive ? 1 : 0);
        auto texture = [&](const std::string& name) {
            return name.empty() ? s.textures.white() : s.textures.get(name, engine.log());
        };
        const bool top = !b.key.top_texture.empty();
        glUniform1i(p.has_top, top ? 1 : 0);
        if (top) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, texture(b.key.top_texture));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fixed_texture ? fixed_texture : texture(b.key.texture));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        ++stats_.draw_calls;
        ++stats_.batches;
    }
}

// The sky on the far plane, only where no solid stands.
void SceneRenderer::draw_sky(const Frame& f) {
    const State& s = *state_;
    glDisable(GL_CULL_FACE);
    // The sky must not write depth, and the mask stays off for the blended solids and particles:
    // they are hidden by opaque solids but do not hide each other. draw() turns it back on.
    glDepthMask(GL_FALSE);
    glUseProgram(s.sky);
    const Mat4 inverse_view_proj = glm::inverse(f.view_proj);
    glUniformMatrix4fv(s.sky_inverse, 1, GL_FALSE, &inverse_view_proj[0][0]);
    glUniform3fv(s.sky_top, 1, &f.light.sky_top[0]);
    glUniform3fv(s.sky_horizon, 1, &f.light.sky_horizon[0]);
    glBindVertexArray(s.empty_vao);
    // One triangle with no vertex buffer; the shader has to place its three corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
}

// Blended solids over the opaque ones and the sky: blob shadows, the see-through ones, the light.
void SceneRenderer::draw_see_through(Engine& engine, Frame& f) {
    State& s = *state_;
    glUseProgram(f.solid->id);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blob shadows lie on the ground, under everything see-through. Their instances come last
    // in the buffer.
    if (!s.blobs.instances.empty()) {
        // Blobs are last in the buffer but drawn first, so the running position jumps and is put
        // back: with 47 instances, 5 of them blobs, it goes to 42 and then returns to the end of
        // the opaque ones.
        const size_t resume = f.first_instance;
        f.first_instance = s.instances.size() - s.blobs.instances.size();
        draw_batches(engine, f, std::vector<Batch>{s.blobs}, s.blob_texture);
        f.first_instance = resume;
    }
    draw_batches(engine, f, s.draws.transparent);
    // Light last: added onto everything, hiding nothing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    draw_batches(engine, f, s.draws.additive);
    glDisable(GL_CULL_FACE);
    // A sampler left bound would override the filtering of the textures the filter passes read,
    // and of whatever the caller draws next.
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 has to be the active one, since apply_filters() binds its source without choosing a
    // unit.
    glActiveTexture(GL_TEXTURE0);
}

// The offscreen picture into the caller's frame (through the filters, if any), and the GL state
// back as the caller had it.
void SceneRenderer::finish_frame(Engine& engine, const Frame& f) {
    State& s = *state_;
    if (f.own_target) {
        if (f.passes.empty()) {
            copy_to_frame(engine, f.caller_fb, f.width, f.height);
        } else {
            // The filters sample the texture, which holds nothing of this frame until the
            // multisampled buffer is resolved into it.
            s.targets[0].resolve();
            apply_filters(engine, f.passes, f.caller_fb, f.width, f.height, f.scene_w, f.scene_h);
        }
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, f.caller_fb);
    glViewport(0, 0, f.width, f.height);
    if (s.frames % 120 == 0) s.drop_stale_meshes();
}

// Used without filters, when the target exists for multisampling. The first call tries up to two
// ways and remembers the one that worked; later calls go straight to it without asking GL for
// errors.
void SceneRenderer::copy_to_frame(Engine& engine, unsigned caller_fb, int width, int height) {
    State& s = *state_;
    using Copy = State::Copy;
    const RenderTarget& target = s.targets[0];
    if (s.copy == Copy::Straight) return target.copy_into(caller_fb, width, height);
    if (s.copy == Copy::ThroughTexture) {
        target.resolve();
        return target.copy_into(caller_fb, width, height, true);
    }
    // Clears errors left by earlier calls, so the test below speaks for the copy alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    target.copy_into(caller_fb, width, height);
    if (glGetError() == GL_NO_ERROR) {
        s.copy = Copy::Straight;
        return;
    }
    // Resolving into our own texture first means the second blit reads single samples, so a
    // difference in colour format alone no longer rules it out.
    target.resolve();
    target.copy_into(caller_fb, width, height, true);
    if (glGetError() == GL_NO_ERROR) {
        s.copy = Copy::ThroughTexture;
        return;
    }
    // The caller's frame takes no copy at all: from the next frame on, draw into it directly.
    engine.log().warning("multisampling is off: the frame cannot take a copy");
    s.multisample_usable = false;
}

// Fits the sun's view to the near part of the camera's view, draws the casters into the map from
// there and leaves the matrices in s.sun for use_solid_program(). When the map cannot be made it
// warns once and switches shadows off for later frames; draw_solids() then falls back to blobs.
bool SceneRenderer::draw_shadow_map(Engine& engine, const Vec3& sun_direction, float distance,
                                    const Camera& camera, const Mat4& view, float aspect) {
    State& s = *state_;
    if (!s.shadow_map.ensure(kShadowMapSize)) {
        engine.log().warning("shadows are off: no shadow map on this device");
        s.shadows_usable = false;
        return false;
    }
    // Round the part of the view near enough to show shadows.
    distance = std::min(camera.far_plane, distance);
    Mat4 near_projection;
    // An orthographic view is covered whole; a perspective one gets a projection of its own that
    // ends at distance, so the map's texels are not spread over far scenery.
    if (camera.orthographic) {
        near_projection = projection_matrix(camera, aspect);
    } else {
        const float near_plane = std::max(camera.near_plane, 1e-4f);
        near_projection =
            glm::perspectiveLH_NO(glm::radians(clamp(camera.field_of_view, 1.0f, 179.0f)), aspect,
                                  near_plane, std::max(distance, near_plane * 1.01f + 1e-3f));
    }
    Vec3 centre;
    float radius = 0.0f;
    view_volume_sphere(glm::inverse(near_projection * view), &centre, &radius);
    s.sun = fit_sun_view(sun_direction, centre, radius, kShadowReach, s.shadow_map.size());

    const Frustum sun_frustum = Frustum::from_view_proj(s.sun.view_proj);
    // Culled against the sun's view, not the camera's: a tree behind the viewer can still throw
    // its shadow into the picture.
    collect_shapes(engine, centre, &s.shadow_draws, &sun_frustum);
    // See-through solids cast too: a wall faded out of the camera's way keeps its shadow.
    const std::array<const std::vector<Batch>*, 2> casters{&s.shadow_draws.opaque,
                                                            &s.shadow_draws.transparent};
    // Filled by the same walk, with the same casts_shadow test, as the drawing loop below;
    // changing one alone would shift the offsets.
    s.shadow_instances.clear();
    for (const auto* list : casters)
        for (const Batch& b : *list)
            if (b.key.casts_shadow)
                s.shadow_instances.insert(s.shadow_instances.end(), b.instances.begin(),
                                          b.instances.end());
    upload_instances(s.shadow_instance_buffer, s.shadow_instances);

    s.shadow_map.bind_for_drawing();
    glDisable(GL_BLEND);
    // Both sides are drawn, so planes and open meshes cast whichever way they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depth a little away from the sun, more on steep faces, so that surfaces do not
    // shade themselves in streaks.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(s.shadow);
    glUniformMatrix4fv(s.shadow_view_proj, 1, GL_FALSE, &s.sun.view_proj[0][0]);
    size_t base = 0;
    for (const auto* list : casters)
        for (const Batch& b : *list) {
            if (!b.key.casts_shadow) continue;
            // Taken before the skip for a missing mesh, so the next batch still starts where its
            // instances were placed.
            const size_t at = base;
            base += b.instances.size();
            const GpuMesh* mesh = s.mesh_for(b, engine.log());
            if (!mesh || mesh->index_count == 0) continue;
            glBindVertexArray(mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, s.shadow_instance_buffer);
            bind_instances(at);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats_.shadow_draw_calls;
            stats_.shadow_casters += static_cast<int>(b.instances.size());
        }
    // Left on, it would shift the depth of the solids drawn after this.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

// Particles: see-through ones back to front, then the glowing ones added on top.
void SceneRenderer::draw_particles(Engine& engine, const Mat4& view, const Mat4& projection) {
    State& s = *state_;
    s.particles.clear();
    size_t additive_from = 0;
    {
        struct Sorted {
            float depth;
            ParticleInstance p;
        };
        std::vector<Sorted> blended;
        std::vector<ParticleInstance> glowing;
        for (const auto& owned : engine.objects()) {
            if (!owned->alive() || !owned->active_in_hierarchy()) continue;
            for (ParticleEmitter* e : owned->get_all<ParticleEmitter>()) {
                if (!e->is_enabled()) continue;
                // These looks add light, which comes out the same in any order, so they skip the
                // sort.
                const bool additive = e->look == ParticleEmitter::Look::Sparkle ||
                                      e->look == ParticleEmitter::Look::Fire ||
                                      e->look == ParticleEmitter::Look::Rays;
                const float look = static_cast<float>(static_cast<int>(e->look));
                for (const ParticleEmitter::Particle& q : e->particles()) {
                    ParticleInstance pi{Vec4(q.position, e->size_of(q)),
                                        glm::clamp(e->colour_of(q), Vec4(0.0f), Vec4(1.0f)),
                                        Vec4(q.velocity, look)};
                    if (additive)
                        glowing.push_back(pi);
                    else
                        blended.push_back({(view * Vec4(q.position, 1.0f)).z, pi});
                }
            }
        }
        // View space has +Z into the frame, so a larger z is farther: depths 3, 9 and 5 are drawn
        // as 9, 5, 3. The sort runs across emitters, so overlapping effects blend in the right
        // order.
        std::stable_sort(blended.begin(), blended.end(),
                         [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
        for (const Sorted& b : blended) s.particles.push_back(b.p);
        additive_from = s.particles.size();
        s.particles.insert(s.particles.end(), glowing.begin(), glowing.end());
    }
    stats_.particles = static_cast<int>(s.particles.size());
    if (!s.particles.empty()) {
        glUseProgram(s.particle);
        glUniformMatrix4fv(s.particle_view, 1, GL_FALSE, &view[0][0]);
        glUniformMatrix4fv(s.particle_projection, 1, GL_FALSE, &projection[0][0]);
        glBindVertexArray(s.particle_vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.particle_buffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(s.particles.size() * sizeof(ParticleInstance)),
                     s.particles.data(), GL_STREAM_DRAW);
        // Moves the attribute start, as bind_instances() does: with 40 blended particles the
        // glowing range begins 40 * sizeof(ParticleInstance) bytes in. Blending is already on and
        // depth writes are off, as the steps before left them.
        auto draw_range = [&](size_t from, size_t to, GLenum destination) {
            if (to <= from) return;
            for (GLuint i = 0; i < 3; ++i)
                glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      reinterpret_cast<const void*>(
                                          from * sizeof(ParticleInstance) + i * sizeof(Vec4)));
            glBlendFunc(GL_SRC_ALPHA, destination);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(to - from));
            ++stats_.draw_calls;
        };
        draw_range(0, additive_from, GL_ONE_MINUS_SRC_ALPHA);
        draw_range(additive_from, s.particles.size(), GL_ONE);
    }
}

// Image filters: each pass reads the last picture; the last one writes the caller's frame.
void SceneRenderer::apply_filters(Engine& engine, const std::vector<const Behaviour*>& passes,
                                  unsigned caller_fb, int width, int height, int scene_w,
                                  int scene_h) {
    State& s = *state_;
    // Wrapped so that a float keeps its fine steps in a long session: 2345.5 becomes 345.5.
    const float time = static_cast<float>(std::fmod(engine.time().time, 1000.0));
    glBindVertexArray(s.empty_vao);
    for (size_t i = 0; i < passes.size(); ++i) {
        // The two targets take turns, since a pass cannot read the texture it writes. With two
        // filters the first reads target 0 and writes target 1, and the second reads target 1 and
        // writes the caller's frame.
        const RenderTarget& source = s.targets[i % 2];
        const bool last = i + 1 == passes.size();
        if (last) {
            glBindFramebuffer(GL_FRAMEBUFFER, caller_fb);
            glViewport(0, 0, width, height);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, s.targets[(i + 1) % 2].framebuffer());
            glViewport(0, 0, scene_w, scene_h);
        }
        const auto* quake = dynamic_cast<const EarthquakeFilter*>(passes[i]);
        const auto* television = dynamic_cast<const OldTelevisionFilter*>(passes[i]);
        // A filter that is not the earthquake one gets the television program, so a third kind
        // added in begin_frame() needs a branch here.
        const PostProgram& post = quake ? s.earthquake : s.television;
        const float strength = quake ? quake->strength : television ? television->strength : 0.0f;
        glUseProgram(post.id);
        glUniform1i(post.source, 0);
        glUniform1f(post.time, time);
        glUniform1f(post.strength, clamp01(strength));
        if (post.size >= 0)
            glUniform2f(post.size, static_cast<float>(last ? width : scene_w),
                        static_cast<float>(last ? height : scene_h));
        glBindTexture(GL_TEXTURE_2D, source.texture());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.draw_calls;
        ++stats_.filter_passes;
    }
}

}  // namespace kvx
