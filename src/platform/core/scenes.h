#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class Engine;

// Maps build indices and scene names to the builders that create each scene's objects.
class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;
    // Runs when a load is requested, before anything is replaced: reads and checks what the scene
    // is built from. False (after logging why) means the scene cannot be entered.
    using Preparer = std::function<bool(Engine&)>;
    struct Entry {
        int index = -1;
        std::string name;
        Builder build;
        Preparer prepare;
    };

    void add(int index, std::string name, Builder build, Preparer prepare = {});
    const Entry* find(int index) const;
    int index_of(std::string_view name) const;  // -1 when absent
    int count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<Entry> entries_;
};

// A scene load in flight: progress from 0 to 1 that never goes down; done once the new scene has
// replaced the old one at a frame boundary.
struct LoadOperation {
    int index = -1;
    float progress = 0.0f;
    bool done = false;
    int frames = 0;
};

}  // namespace kvx
