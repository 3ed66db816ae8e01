#include "platform/render/ui_renderer.h"

namespace kvx {

struct UiRenderer::State {};

UiRenderer::UiRenderer(std::string sprites_dir, std::string fonts_dir)
    : sprites_dir_(std::move(sprites_dir)), fonts_dir_(std::move(fonts_dir)) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::init(std::string*) {
    state_ = std::make_unique<State>();
    return true;
}

void UiRenderer::draw(Engine&, const ImmediateGui&, int, int) {}

}  // namespace kvx
