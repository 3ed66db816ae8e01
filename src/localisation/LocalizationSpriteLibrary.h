#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

// The pictures that localised images may switch to, by name. The first library object of a run
// builds the process-wide library; later ones (every scene may carry one) leave it as it is.
class LocalizationSpriteLibrary : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LocalizationSpriteLibrary)

    struct SpriteEntry {
        std::string name;
        std::string sprite;  // the picture, as kvx::Image::sprite names it
    };
    std::vector<SpriteEntry> sprites;

    // Absent until the first library object is created.
    static std::optional<std::unordered_map<std::string, std::string>> spritesLibrary;

    void created() override;

    // Both raise LocalizationError when no library was ever built.
    static std::optional<std::string> GetSprite(std::string_view name);
    static bool SpriteExists(std::string_view name);

    static void reset_statics() { spritesLibrary.reset(); }
};
