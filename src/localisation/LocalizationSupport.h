#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "localisation/Language.h"
#include "localisation/string_table.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Engine;
class Log;
class Store;
}  // namespace kvx
namespace keys {
struct Flag;
}
class LocalizationSetup;

// Translates the scene's texts. The tables are process-wide and survive scene loads: an object
// in each scene loads them if nobody has yet and, on its first frame, replaces every text element
// whose whole text is a known id and switches every image whose object is named after an image
// id. The language panel's buttons call Set_English ... Set_Portuguese here.
//
// The loading operations raise LocalizationError with a fixed message; the hooks and buttons
// catch it and log it as an error, keeping the tables they had.
class LocalizationSupport : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LocalizationSupport)

    using Table = std::unordered_map<std::string, std::string>;

    // --- Process-wide ---------------------------------------------------------------------------
    static std::string stringsXMLPath;  // resource name of the table, without extension
    static Language currentLanguage;    // wanted
    static Language previousLanguage;   // of the loaded tables
    static bool useSystemLanguage;
    static std::shared_ptr<const StringTableDocument> stringsXml;  // the last parsed table
    static std::optional<Table> strings;                           // id -> translation
    static std::optional<Table> images;                            // id -> sprite name
    // Folder of the text resources (assets/strings); tests point it at their own tables.
    static std::string resourcesDir;

    static void reset_statics();

    // The scene's setup object, if it has one: it loads the tables itself.
    kvx::Ref<LocalizationSetup> LocalizationSetupObjectOptional;

    // --- Properties -----------------------------------------------------------------------------
    static bool UseSystemLanguage() { return useSystemLanguage; }
    // True makes `system_language` (a name of the platform's list) current; a name the list does
    // not hold counts as Unknown, which no table has, so English is used.
    static void SetUseSystemLanguage(bool on, std::string_view system_language);
    static Language CurrentLanguage() { return currentLanguage; }
    static void SetCurrentLanguage(Language language);  // ignored while the system's is used
    static const std::string& StringsXMLPath() { return stringsXMLPath; }
    static void SetStringsXMLPath(std::string path) { stringsXMLPath = std::move(path); }
    static bool StringsLoaded() { return previousLanguage == currentLanguage && strings; }

    // --- Operations -----------------------------------------------------------------------------
    // Rebuilds the tables for the current language (the stored choice first). A language the
    // table lacks falls back to English once; without English either, it raises and the
    // language stays English.
    static void LoadStrings(kvx::Log& log, const kvx::Store* store);
    static void LoadStrings(kvx::Engine& engine);
    // The same, with the error logged instead of raised. True when the tables were loaded.
    static bool TryLoadStrings(kvx::Engine& engine);
    static std::optional<std::string> GetString(kvx::Log& log, std::string_view id);
    static std::optional<std::string> GetImage(kvx::Log& log, std::string_view id);
    static Language StringToLanguage(std::string_view name);

    void SetLanguageFromSettings();
    void Set_English();
    void Set_Polish();
    void Set_Spanish();
    void Set_Portuguese();

    // Replaces the loaded ids in every text and image element of the loaded scenes, active or
    // not. Runs on the first frame; a translated text is no longer an id, so it runs once.
    void TranslateScene();

    void created() override;
    void first_frame() override;
    const kvx::OperationTable* operations() const override;

private:
    void Choose(const keys::Flag& flag, Language language);
};
