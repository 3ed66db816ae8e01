#include "platform/render/scene_renderer.h"

#include <GLES3/gl3.h>

namespace kvx {

struct SceneRenderer::State {};

SceneRenderer::SceneRenderer(std::string textures_dir) : textures_dir_(std::move(textures_dir)) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string*) {
    state_ = std::make_unique<State>();
    return true;
}

void SceneRenderer::draw(Engine&, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace kvx
