#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The platform's system-language list. The names are those of the string table's language
// elements and of the engine's system_language.
enum class Language {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hungarian,
    Unknown,
};

std::string_view LanguageName(Language language);
// Case-insensitive; nullopt for a name the list does not hold.
std::optional<Language> FindLanguage(std::string_view name);

// What the localisation layer raises; the message is one of its fixed texts.
class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
