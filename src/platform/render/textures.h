#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/file_stamp.h"

namespace kvx {

class Log;

// The pictures of the textures folder by name, loaded on first use and kept. A name that is
// missing, unreadable or not a plain file name gives one warning line and the plain white
// texture from then on.
class TextureCache {
public:
    explicit TextureCache(std::string folder) : folder_(std::move(folder)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Needs a current GL context.
    unsigned white();
    unsigned get(const std::string& name, Log& log);
    void clear();

    // Reads again the pictures whose files changed since they were read (size or time), into
    // the same textures; one that is gone or does not decode keeps its previous picture and
    // gives its line ("PATH: problem"), and is tried again at the next call.
    std::vector<std::string> reload_changed();

private:
    struct Entry {
        unsigned id = 0;   // 0: missing, white is used
        WatchedFile file;  // no path: a name that is not looked for
    };

    std::string folder_;
    unsigned white_ = 0;
    std::unordered_map<std::string, Entry> loaded_;
};

// Whether a texture name is a plain name inside the folder (no separators, no "..").
bool plain_asset_name(const std::string& name);

// Linear filtering, edges clamped, for the texture bound to GL_TEXTURE_2D: how every picture
// that is not a repeating surface is sampled (interface pictures, the frame's own targets).
void set_linear_clamped_sampling();

}  // namespace kvx
