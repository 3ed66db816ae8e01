#pragma once

#include <string>
#include <string_view>

#include "content/level_file.h"
#include "platform/core/component.h"

namespace content {

// What the level file placed on this object: its kind, its cell and its key=value parameters.
// Every object the level builder makes for a placed thing carries one, so the features that give
// traps, enemies and triggers their behaviours read their settings here instead of the file.
class LevelMarker : public kvx::Component {
public:
    explicit LevelMarker(PlacedItem placed) : item(std::move(placed)) {}

    PlacedItem item;

    ItemKind kind() const { return item.kind; }
    int column() const { return item.column; }
    int row() const { return item.row; }
    const std::string* parameter(std::string_view key) const { return item.parameter(key); }
};

}  // namespace content
