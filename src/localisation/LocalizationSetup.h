#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"

// The scene's localisation settings, applied when it is created: follow the device's language
// or use `Language`, and which text resource holds the table.
class LocalizationSetup : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LocalizationSetup)

    bool UseSystemLanguage = true;
    std::string Language = "English";
    std::string StringsXmlResource = "Strings";

    void created() override;

    // The resource name of a path: its file name without folder and extension ("strings/
    // Strings.xml" -> "Strings"); nullopt when nothing usable is left.
    static std::optional<std::string> ResourceName(std::string_view path);
};
