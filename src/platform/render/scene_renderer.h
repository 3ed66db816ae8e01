#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kvx {

class Behaviour;
class Camera;
struct Batch;
class Engine;

// Draws the loaded scene as its main camera sees it: every visible Shape, lit by the scene's sun
// and point lights, in its RenderEnvironment's sky and fog, with the particle effects, then the
// main camera's image filters. At high quality (level 3 and up) the sun casts shadows from a
// shadow map and the frame is multisampled (see Multisampling); at low quality figures get blob
// shadows and the light is cheaper (no shine, one point light). Needs a current GL ES 3.0 context for every call; draws into the
// framebuffer bound when draw() is called.
class SceneRenderer {
public:
    // `textures_dir`: the folder of the pictures that Shape::texture names.
    explicit SceneRenderer(std::string textures_dir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Multisampling at high quality: Auto where the GPU does it (not on a rasteriser that runs
    // on the CPU, where it costs half as much again as the rest of the frame), or always, or never.
    enum class Multisampling { Auto, Always, Never };
    void set_multisampling(Multisampling m) { multisampling_ = m; }

    // Compiles the shaders; false with the reason when the context cannot run them.
    bool init(std::string* error);
    // One frame at width x height pixels. Without a main camera the frame is cleared to black.
    void draw(Engine& engine, int width, int height);

    // What the last draw() did.
    struct Stats {
        int draw_calls = 0;     // every glDraw* call of the view: sky, batches, particles, filters
        int batches = 0;        // instanced draws of solids
        int shapes = 0;         // solids drawn
        int culled = 0;         // solids left out as wholly outside the view
        int particles = 0;      // particles drawn
        int filter_passes = 0;  // camera image filters applied
        int point_lights = 0;   // point lights used
        int samples = 0;        // multisampling of the offscreen target (0: none or not used)
        int scene_width = 0;    // size the scene was drawn at (smaller with filters at low quality)
        int scene_height = 0;
        int shadow_casters = 0;     // solids drawn into the sun's shadow map
        int shadow_draw_calls = 0;  // the shadow map's glDraw* calls
        int blob_shadows = 0;       // blob shadows drawn
    };
    const Stats& stats() const { return stats_; }

    // Reads again the textures whose files changed since they were read; one that is gone or
    // does not decode keeps its previous picture and gives its line ("PATH: problem").
    std::vector<std::string> reload_changed();

private:
    struct State;
    struct Frame;
    // The steps of draw(), in the order they run.
    Frame begin_frame(Engine& engine, const Camera& camera, unsigned caller_fb, int width,
                      int height);
    bool draw_shadow_pass(Engine& engine, const Camera& camera, const Frame& f);
    void set_up_target(Engine& engine, Frame& f);
    void draw_solids(Engine& engine, Frame& f);
    void use_solid_program(const Frame& f);
    void draw_batches(Engine& engine, Frame& f, const std::vector<Batch>& batches,
                      unsigned fixed_texture = 0);
    void draw_sky(const Frame& f);
    void draw_see_through(Engine& engine, Frame& f);
    void finish_frame(Engine& engine, const Frame& f);
    bool draw_shadow_map(Engine& engine, const Vec3& sun_direction, float distance,
                         const Camera& camera, const Mat4& view, float aspect);
    void draw_particles(Engine& engine, const Mat4& view, const Mat4& projection);
    // The multisampled picture into the caller's frame.
    void copy_to_frame(Engine& engine, unsigned caller_fb, int width, int height);
    void apply_filters(Engine& engine, const std::vector<const Behaviour*>& passes,
                       unsigned caller_fb, int width, int height, int scene_w, int scene_h);
    std::string textures_dir_;
    std::unique_ptr<State> state_;
    Stats stats_;
    Multisampling multisampling_ = Multisampling::Auto;
};

}  // namespace kvx
