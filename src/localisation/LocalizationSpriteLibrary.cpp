/*
 * Holds one process-wide map from picture name to sprite, filled by the first library object
 * created and read through static lookups. Both lookups go through library(), which tells a
 * library that was never built (an exception) from a name it lacks (nullopt or false).
 */
#include "localisation/LocalizationSpriteLibrary.h"

#include "localisation/Language.h"

std::optional<std::unordered_map<std::string, std::string>>
    LocalizationSpriteLibrary::spritesLibrary;

namespace {

const std::unordered_map<std::string, std::string>& library() {
    if (!LocalizationSpriteLibrary::spritesLibrary)
        throw LocalizationError(
            "Localization Sprite Library: The sprite library has not been initialized! Place an "
            "object with a LocalizationSpriteLibrary holding the sprites in the scene.");
    return *LocalizationSpriteLibrary::spritesLibrary;
}

}  // namespace

void LocalizationSpriteLibrary::created() {
    // The test is for presence, not content: a first object with an empty list still builds the
    // library, and later objects then add nothing.
    if (spritesLibrary) return;
    spritesLibrary.emplace();
    // In array order; a repeated name keeps its first sprite.
    for (const SpriteEntry& entry : sprites) spritesLibrary->emplace(entry.name, entry.sprite);
}

std::optional<std::string> LocalizationSpriteLibrary::GetSprite(std::string_view name) {
    // This local hides the member list `sprites`; the lookup uses the shared map, not one object's
    // entries.
    const auto& sprites = library();
    const auto it = sprites.find(std::string(name));
    if (it == sprites.end()) return std::nullopt;
    return it->second;
}

bool LocalizationSpriteLibrary::SpriteExists(std::string_view name) {
    return library().contains(std::string(name));
}
