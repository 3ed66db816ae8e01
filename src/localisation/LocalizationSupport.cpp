/*
 * Keeps the process-wide translation tables and applies them to the scene. A load settles the
 * wanted language, reads and parses the text resource, takes that language's entries and only then
 * replaces the shared tables. TranslateScene uses the tables to rewrite texts and switch images in
 * place. The language buttons store a choice, reload through the same path and have the menu hub
 * reload its texts. Loading must come before translating, so it happens on creation and
 * translation on the first frame.
 */
#include "localisation/LocalizationSupport.h"

#include <utility>

#include "audio/AndroidNativeSound.h"
#include "localisation/LocalizationSetup.h"
#include "localisation/LocalizationSpriteLibrary.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

std::string LocalizationSupport::stringsXMLPath = "Strings";
Language LocalizationSupport::currentLanguage = Language::English;
Language LocalizationSupport::previousLanguage = Language::English;
bool LocalizationSupport::useSystemLanguage = true;
std::shared_ptr<const StringTableDocument> LocalizationSupport::stringsXml;
std::optional<LocalizationSupport::Table> LocalizationSupport::strings;
std::optional<LocalizationSupport::Table> LocalizationSupport::images;
std::string LocalizationSupport::resourcesDir = default_text_resources_dir();

namespace {

constexpr const char* kCouldNotLoad =
    "Localization Support: Could not load strings XML file. It is either empty or doesn't exist.";
constexpr const char* kInvalid = "Localization Support: Strings XML is invalid.";
constexpr const char* kNoEnglish =
    "Localization Support: Strings XML holds neither the wanted language nor English.";

// The stored choice, in its order of testing.
std::optional<Language> stored_language(const kvx::Store& store) {
    // Only the presence of a key counts, not its value. With both the English and the Spanish key
    // present, English wins.
    if (store.has_key(keys::Language_English)) return Language::English;
    if (store.has_key(keys::Language_Polish)) return Language::Polish;
    if (store.has_key(keys::Language_Spanish)) return Language::Spanish;
    if (store.has_key(keys::Language_Portuguese)) return Language::Portuguese;
    return std::nullopt;
}

}  // namespace

// These are the same values as the definitions above; a new static member needs its start value in
// both places.
void LocalizationSupport::reset_statics() {
    stringsXMLPath = "Strings";
    currentLanguage = Language::English;
    previousLanguage = Language::English;
    useSystemLanguage = true;
    stringsXml.reset();
    strings.reset();
    images.reset();
    resourcesDir = default_text_resources_dir();
}

void LocalizationSupport::SetUseSystemLanguage(bool on, std::string_view system_language) {
    useSystemLanguage = on;
    if (!on) return;
    // StringsLoaded() compares the two languages. With English loaded, switching to Polish gives
    // previous English and current Polish, so the tables count as not loaded until LoadStrings
    // makes the two equal again.
    previousLanguage = currentLanguage;
    currentLanguage = FindLanguage(system_language).value_or(Language::Unknown);
}

void LocalizationSupport::SetCurrentLanguage(Language language) {
    if (useSystemLanguage) return;
    previousLanguage = currentLanguage;
    currentLanguage = language;
}

// Everything is built in locals and the shared tables are assigned after the last throw, which is
// how a failed load keeps the old ones. currentLanguage is the exception: it may already hold the
// stored choice when an error is raised.
void LocalizationSupport::LoadStrings(kvx::Log& log, const kvx::Store* store) {
    if (store)
        if (const auto chosen = stored_language(*store)) currentLanguage = *chosen;

    // A refused resource name, an unreadable file and text that does not parse all end in the same
    // error below.
    const std::optional<std::string> text = load_text_resource(resourcesDir, stringsXMLPath);
    std::optional<StringTableDocument> doc =
        text ? StringTableDocument::parse(*text) : std::nullopt;
    if (!doc) throw LocalizationError(kCouldNotLoad);
    if (!doc->has_strings_element()) throw LocalizationError(kInvalid);

    std::optional<StringTableEntries> entries = doc->language(LanguageName(currentLanguage));
    // With Thai wanted and only English in the table, the English entries are taken and
    // currentLanguage becomes English. The tables then count as loaded, and the next scene does
    // not search for Thai again.
    if (!entries && currentLanguage != Language::English) {
        // Once, without the stored choice: a stored language the table lacks must not bring
        // itself back.
        entries = doc->language(LanguageName(Language::English));
        if (entries) currentLanguage = Language::English;
    }
    // No English either: one error, and the wanted language stays as it was, so that tables
    // loaded before keep counting as loaded and are not read again at every scene.
    if (!entries) throw LocalizationError(kNoEnglish);

    // Duplicates and entries without an id are reported but do not stop the load; the remaining
    // entries are used.
    for (const std::string& id : entries->duplicates)
        log.error("Localization Support: Duplicate string found: " + id);
    if (entries->skipped_without_id > 0)
        log.warning("Localization Support: " + std::to_string(entries->skipped_without_id) +
                    " entries without an id skipped in " +
                    std::string(LanguageName(currentLanguage)));
    strings = std::move(entries->strings);
    images = std::move(entries->images);
    // The document is moved away last, once the entries have been taken from it.
    stringsXml = std::make_shared<const StringTableDocument>(std::move(*doc));
    // Equal languages together with a present `strings` are what StringsLoaded() tests, so this
    // line completes the load.
    previousLanguage = currentLanguage;
}

void LocalizationSupport::LoadStrings(kvx::Engine& engine) {
    LoadStrings(engine.log(), engine.services().store);
}

bool LocalizationSupport::TryLoadStrings(kvx::Engine& engine) {
    // Only LocalizationError is turned into false; any other exception passes on to the caller.
    try {
        LoadStrings(engine);
        return true;
    } catch (const LocalizationError& error) {
        engine.log().error(error.what());
        return false;
    }
}

std::optional<std::string> LocalizationSupport::GetString(kvx::Log& log, std::string_view id) {
    const std::string key(id);
    // Tables never loaded and an id the table lacks both give nullopt; only the logged message
    // tells them apart.
    if (!strings) {
        log.error("Localization Support: Tried to get string: " + key +
                  " while Strings XML is not loaded!");
        return std::nullopt;
    }
    const auto it = strings->find(key);
    if (it == strings->end()) {
        log.error("Localization Support: Tried to get string which does not exist: " + key);
        return std::nullopt;
    }
    return it->second;
}

// Two lookups in a row: the id gives a sprite name in `images`, and that name gives the sprite in
// the library. Each failure logs its own message and returns nullopt, so nothing is raised to the
// caller for a missing library.
std::optional<std::string> LocalizationSupport::GetImage(kvx::Log& log, std::string_view id) {
    const std::string key(id);
    if (!images) {
        log.error("Localization Support: Tried to get image: " + key +
                  " while Strings XML is not loaded!");
        return std::nullopt;
    }
    const auto it = images->find(key);
    if (it == images->end()) {
        log.error("Localization Support: Tried to get image which does not exist: " + key);
        return std::nullopt;
    }
    try {
        if (std::optional<std::string> sprite = LocalizationSpriteLibrary::GetSprite(it->second))
            return sprite;
    } catch (const LocalizationError& error) {
        log.error(error.what());  // no library in the run at all
        return std::nullopt;
    }
    log.error("Localization Support: Tried to get image: " + key +
              " while it doesn't exist in the sprite library!");
    return std::nullopt;
}

Language LocalizationSupport::StringToLanguage(std::string_view name) {
    if (const auto language = FindLanguage(name)) return *language;
    throw LocalizationError("Localization Configuration: Language name is invalid!");
}

// --- The language panel ----------------------------------------------------------------------

void LocalizationSupport::SetLanguageFromSettings() {
    const kvx::Store* store = engine().services().store;
    const std::optional<Language> chosen = store ? stored_language(*store) : std::nullopt;
    // Without a store or a stored choice nothing is reloaded and the current language stays.
    if (!chosen) return;
    currentLanguage = *chosen;  // also while the system's language is followed
    // The result is not tested: the hub reloads its texts even after a failed load, then with the
    // tables that were there before.
    TryLoadStrings(engine());
    if (GUI_Controller* hub = GUI_Controller::Instance.get())
        hub->Load_ID_Languages();
    else
        log().error("LocalizationSupport: no GUI_Controller to reload the menu with");
}

// The flag must be stored first, because SetLanguageFromSettings takes the language from the store
// and not from the argument here. `language` only names the analytics event, for example
// "game_langPolish", so each caller must pass a matching pair. The sound and the event follow even
// when there is no store.
void LocalizationSupport::Choose(const keys::Flag& flag, Language language) {
    if (kvx::Store* store = engine().services().store)
        progress::set_one_of(*store, keys::LanguageGroup, flag);
    SetLanguageFromSettings();
    if (AndroidNativeSound* sound = AndroidNativeSound::Instance.get()) sound->Menu_Plop();
    LogAnalyticsEvent(engine(), "game_lang" + std::string(LanguageName(language)));
}

void LocalizationSupport::Set_English() {
    Choose(keys::Language_English, Language::English);
}
void LocalizationSupport::Set_Polish() {
    Choose(keys::Language_Polish, Language::Polish);
}
void LocalizationSupport::Set_Spanish() {
    Choose(keys::Language_Spanish, Language::Spanish);
}
void LocalizationSupport::Set_Portuguese() {
    Choose(keys::Language_Portuguese, Language::Portuguese);
}

// --- Scene start -------------------------------------------------------------------------------

void LocalizationSupport::created() {
    // With a setup object linked, loading is left to it, since it must first set the language and
    // the resource name.
    if (!StringsLoaded() && !LocalizationSetupObjectOptional) TryLoadStrings(engine());
}

void LocalizationSupport::first_frame() {
    if (StringsLoaded()) TranslateScene();
}

void LocalizationSupport::TranslateScene() {
    if (!strings) return;
    for (const auto& object : engine().objects()) {
        if (!object->alive()) continue;
        for (kvx::Text* text : object->get_all<kvx::Text>()) {
            // The whole text is the key and must match exactly, letter case included; a text that
            // is no id stays as it is.
            const auto it = strings->find(text->text);
            if (it != strings->end()) text->text = it->second;
        }
        // Tested after the texts, so a table without images still translates every text.
        if (!images || images->empty()) continue;
        // Images are matched by the object's name, not by anything in the image itself, so
        // renaming an object breaks its link to the table.
        const auto image_id = images->find(object->name());
        if (image_id == images->end()) continue;
        for (kvx::Image* image : object->get_all<kvx::Image>()) {
            bool present = false;
            try {
                present = LocalizationSpriteLibrary::SpriteExists(image_id->second);
            } catch (const LocalizationError& error) {
                log().error(error.what());
                return;  // no library in this run: no image can be switched
            }
            // SpriteExists has just found the name, so the optional dereferenced here holds a
            // value.
            if (present)
                image->sprite = *LocalizationSpriteLibrary::GetSprite(image_id->second);
            else
                log().warning("Localization Support: An image named: " + image_id->second +
                              " is declared, but not present in the sprite library. Skipping.");
        }
    }
}

const kvx::OperationTable* LocalizationSupport::operations() const {
    // Built on the first call and shared by all instances; being static, it outlives the returned
    // pointer's users.
    static const kvx::OperationTable table{
        KVX_OP(LocalizationSupport, SetLanguageFromSettings),
        KVX_OP(LocalizationSupport, Set_English),
        KVX_OP(LocalizationSupport, Set_Polish),
        KVX_OP(LocalizationSupport, Set_Spanish),
        KVX_OP(LocalizationSupport, Set_Portuguese),
        KVX_OP(LocalizationSupport, TranslateScene),
    };
    return &table;
}
