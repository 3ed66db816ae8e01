/*
 * Turns a root folder into subfolder paths. Trimming stops at one character, so the root "/"
 * survives and dir("levels") then gives "/levels", not "//levels".
 */
#include "platform/core/asset_root.h"

#include <utility>

namespace kvx {

std::string AssetRoot::built_in() {
#ifdef KVX3_ASSETS_DIR
    return KVX3_ASSETS_DIR;
#else
    return "assets";
#endif
}

AssetRoot::AssetRoot() : folder_(built_in()) {}

AssetRoot::AssetRoot(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = built_in();
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::string AssetRoot::dir(std::string_view kind) const {
    std::string out = folder_;
    if (out.back() != '/') out += '/';
    out += kind;
    return out;
}

}  // namespace kvx
