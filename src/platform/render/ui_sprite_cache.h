#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/file_stamp.h"

namespace kvx {

class Log;

// The interface's pictures: "<dir>/<name>.png" read once with stb_image into a GL texture.
// Names may hold subfolders ("ui/pill"). A name that cannot be read (no file, an undecodable
// file, or a name that would leave the folder: "..", an absolute path, a backslash or a drive)
// is remembered as missing: one warning line the first time it is asked for, then it stays
// missing without further lines. Needs a current GL ES 3.0 context.
class UiSpriteCache {
public:
    struct Sprite {
        unsigned texture = 0;  // 0: missing
        int width = 0;
        int height = 0;
        explicit operator bool() const { return texture != 0; }
    };

    explicit UiSpriteCache(std::string dir) : dir_(std::move(dir)) {}
    ~UiSpriteCache();
    UiSpriteCache(const UiSpriteCache&) = delete;
    UiSpriteCache& operator=(const UiSpriteCache&) = delete;

    // The sprite, loading it on first use; a missing one warns in `log` once.
    Sprite get(std::string_view name, Log& log);
    // The sprite if its file can be read, with no warning when it cannot (optional pictures such
    // as a toggle's "<sprite>_on").
    Sprite probe(std::string_view name);

    // A name stays inside the folder: '/'-separated parts, none empty, "." or "..", and no
    // backslashes, colons or control characters.
    static bool safe_name(std::string_view name);

    // Reads again the pictures whose files changed since they were read (size or time), into
    // the same textures; a name that was missing and now has its file is read too. One that is
    // gone or does not decode keeps its previous picture and gives its line ("PATH: problem"),
    // and is tried again at the next call.
    std::vector<std::string> reload_changed();

private:
    struct Entry {
        Sprite sprite;
        bool warned = false;
        std::string failure;
        WatchedFile file;  // no path: a name that is not looked for
    };
    Entry& load(std::string_view name);

    std::string dir_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kvx
