/*
 * Converts between Language values and their names through one array indexed by the enumerator's
 * number. Value to name is a bounds-checked lookup; name to value is a scan that ignores letter
 * case and casts the index it finds back to the enumerator. Both directions depend on the array
 * keeping the enum's exact order.
 */
#include "localisation/Language.h"

#include <array>
#include <cctype>

namespace {

// The size follows Unknown, the last enumerator. A language added to the enum but not here still
// compiles: the last slot becomes an empty name and the later names shift by one.
constexpr std::array<std::string_view, static_cast<size_t>(Language::Unknown) + 1> kNames{
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hungarian",
    "Unknown",
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view LanguageName(Language language) {
    const auto i = static_cast<size_t>(language);
    return i < kNames.size() ? kNames[i] : kNames.back();
}

std::optional<Language> FindLanguage(std::string_view name) {
    // "Unknown" is in the array too, so that name gives Language::Unknown, not nullopt.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (same_ignoring_case(kNames[i], name)) return static_cast<Language>(i);
    return std::nullopt;
}
