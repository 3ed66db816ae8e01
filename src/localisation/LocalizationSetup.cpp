/*
 * Pushes the scene's language settings into LocalizationSupport's process-wide state, then loads
 * the string table if the loaded one no longer fits. The language mode goes first because it
 * decides whether the explicit language is accepted, and the load goes last because it reads both
 * the language and the resource name.
 */
#include "localisation/LocalizationSetup.h"

#include "localisation/LocalizationSupport.h"
#include "platform/core/engine.h"

// Only the last extension goes: "menu/a.b.xml" gives "a.b". A name whose only dot is its first
// character, such as ".xml", is kept whole.
std::optional<std::string> LocalizationSetup::ResourceName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return std::nullopt;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    return std::string(name);
}

void LocalizationSetup::created() {
    LocalizationSupport::SetUseSystemLanguage(UseSystemLanguage, engine().system_language);
    try {
        // The name is looked up before SetCurrentLanguage can ignore it, so an unknown name is
        // logged even while the system's language is followed.
        LocalizationSupport::SetCurrentLanguage(LocalizationSupport::StringToLanguage(Language));
    } catch (const LocalizationError& error) {
        log().error(error.what());
    }
    // Read before the path is replaced, for the comparison below. An invalid resource name leaves
    // the earlier path in place.
    const std::string previous = LocalizationSupport::StringsXMLPath();
    if (const std::optional<std::string> name = ResourceName(StringsXmlResource))
        LocalizationSupport::SetStringsXMLPath(*name);
    else
        log().error("Localization Configuration: Strings XML Path string is invalid!");
    // A changed resource name means another table, even if this language's is loaded.
    if (!LocalizationSupport::StringsLoaded() || previous != LocalizationSupport::StringsXMLPath())
        LocalizationSupport::TryLoadStrings(engine());
}
