#pragma once

#include <string>
#include <string_view>

namespace kvx {

// The device's interface language as a name of the platform's language list ("English",
// "Polish", "ChineseSimplified", ..., "Unknown").

// "pl_PL.UTF-8", "pt-BR", "es", "zh_TW" -> the list's name; "Unknown" for "C", "POSIX", an empty
// locale or a language the list does not hold.
std::string language_from_locale(std::string_view locale);

// The first set variable of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG, as above.
// Reads the process environment: call it once at start-up and hand the result to the engine.
std::string system_language_from_environment();

}  // namespace kvx
