#pragma once

#include <memory>
#include <string>

namespace kvx {

class Engine;

// Draws the loaded scene as its main camera sees it: every visible Shape, lit by the scene's sun
// and point lights, in its RenderEnvironment's sky and fog, with the particle effects, then the
// main camera's image filters. Needs a current GL ES 3.0 context for every call; draws into the
// framebuffer bound when draw() is called.
class SceneRenderer {
public:
    // `textures_dir`: the folder of the pictures that Shape::texture names.
    explicit SceneRenderer(std::string textures_dir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders; false with the reason when the context cannot run them.
    bool init(std::string* error);
    // One frame at width x height pixels. Without a main camera the frame is cleared to black.
    void draw(Engine& engine, int width, int height);

private:
    struct State;
    std::string textures_dir_;
    std::unique_ptr<State> state_;
};

}  // namespace kvx
