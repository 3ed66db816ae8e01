/*
 * Turns a locale string into a language name. system_language_from_environment() picks one locale,
 * asking the browser first in a web build and then the environment variables, and hands it to
 * language_from_locale(). That function splits off the language code, settles the codes that need
 * special treatment and looks the rest up in a table. No result is kept between calls.
 */
#include "platform/core/system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kvx {

namespace {

// ISO 639-1 codes of the languages the list names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 39> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"eu", "Basque"},    {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},    {"de", "German"},    {"el", "Greek"},
    {"he", "Hebrew"},     {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"},
    {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},    {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},   {"sh", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},   {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F are where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string language_from_locale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], also with '-' between language and territory.
    const size_t cut = locale.find_first_of("_-.@");
    const std::string code = lower(locale.substr(0, cut));
    // Without a separator `cut` is npos, and npos + 1 would wrap to 0 and make `rest` the whole
    // locale.
    const std::string rest = cut == std::string_view::npos ? "" : lower(locale.substr(cut + 1));
    if (code == "vi") return "Vietnamese";
    // "iw" and "in" are the withdrawn ISO 639 codes for "he" and "id"; some systems still report
    // them.
    if (code == "iw") return "Hebrew";
    if (code == "in") return "Indonesian";
    if (code == "zh") {
        // Prefix tests let a codeset or region follow: "zh_TW.UTF-8" leaves "tw.utf-8" and
        // "zh-Hant-HK" leaves "hant-hk", both traditional. A bare "zh" is simplified.
        const bool traditional = rest.starts_with("tw") || rest.starts_with("hk") ||
                                 rest.starts_with("mo") || rest.starts_with("hant");
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    if (code == "sr" || code == "hr" || code == "bs") return "SerboCroatian";
    for (const auto& [iso, name] : kLanguages)
        if (code == iso) return std::string(name);
    return "Unknown";
}

#ifdef __EMSCRIPTEN__
// The browser's first language ("pl-PL"), the one its player reads.
EM_JS(char*, kvx3_browser_language, (), {
    const l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const n = lengthBytesUTF8(l) + 1;
    const p = _malloc(n);
    stringToUTF8(l, p, n);
    return p;
});
#endif

std::string system_language_from_environment() {
#ifdef __EMSCRIPTEN__
    char* browser = kvx3_browser_language();
    const std::string locale = browser ? browser : "";
    // The script allocates the string with _malloc, so it is freed here once copied.
    std::free(browser);
    if (!locale.empty()) return language_from_locale(locale);
#endif
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view v(value);
        // LANGUAGE is a priority list: "pl:en_GB:en".
        if (std::string_view(variable) == "LANGUAGE") v = v.substr(0, v.find(':'));
        // A LANGUAGE such as ":en" has an empty first entry, so the next variable is tried.
        if (v.empty()) continue;
        // The first non-empty value decides even if it maps to "Unknown": LC_ALL=C hides
        // LANG=pl_PL.
        return language_from_locale(v);
    }
    return "Unknown";
}

}  // namespace kvx
