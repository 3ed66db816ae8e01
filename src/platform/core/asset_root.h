#pragma once

#include <string>
#include <string_view>

namespace kvx {

// The folder the game's files are read from: one subfolder per kind of file ("levels",
// "strings", "sounds", "music", "textures", "sprites", "fonts", ...). The built-in tree is the
// one the game was built with; a level maker points the game at an edited copy instead.
class AssetRoot {
public:
    AssetRoot();  // the built-in tree
    // `folder` empty: the built-in tree. Trailing slashes are dropped.
    explicit AssetRoot(std::string folder);

    static std::string built_in();

    const std::string& folder() const { return folder_; }
    // The folder of one kind of file, without a trailing slash: dir("levels") is ROOT/levels.
    std::string dir(std::string_view kind) const;

private:
    std::string folder_;
};

}  // namespace kvx
