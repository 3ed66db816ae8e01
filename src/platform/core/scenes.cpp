/*
 * Keeps scenes in a list searched from the front, with at most one entry per build index.
 */
#include "platform/core/scenes.h"

namespace kvx {

// A known index is overwritten in place, preparer included. A new one may reallocate entries_,
// which invalidates pointers returned by find().
void SceneRegistry::add(int index, std::string name, Builder build, Preparer prepare) {
    for (auto& e : entries_) {
        if (e.index == index) {
            e.name = std::move(name);
            e.build = std::move(build);
            e.prepare = std::move(prepare);
            return;
        }
    }
    entries_.push_back({index, std::move(name), std::move(build), std::move(prepare)});
}

const SceneRegistry::Entry* SceneRegistry::find(int index) const {
    for (const auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

int SceneRegistry::index_of(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return e.index;
    return -1;
}

}  // namespace kvx
