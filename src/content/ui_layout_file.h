#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/ui_layout.h"
#include "platform/core/asset_root.h"

namespace kvx {
class Engine;
}

// Interface layouts read from assets/ui/*.layout (assets/ui/README.md has the format).
namespace content {

// The one place a layout's file is found: "<assets>/ui/<name>.layout".
std::string ui_layout_path(const kvx::AssetRoot& assets, std::string_view name);

struct UiLayoutResult {
    std::optional<UiLayout> layout;
    std::string error;  // "menu.layout:12: problem"
    explicit operator bool() const { return layout.has_value(); }
};

UiLayoutResult parse_ui_layout(std::string_view text, std::string_view file_name);
UiLayoutResult read_ui_layout(const kvx::AssetRoot& assets, std::string_view name);

// The shared pieces ("shared") followed by the scene's own file. A file that cannot be read is
// left out whole with its one-line error in the developer log: the scene still works, its objects
// without that file's look.
UiLayout load_scene_layout(kvx::Engine& engine, std::string_view name);

}  // namespace content
