// The device's language from the locale names the environment gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "localisation/Language.h"
#include "platform/core/system_language.h"

namespace {

// Maps locale names to language names, first from a fixed table and then through the environment.
// The second test rewrites variables of the whole process, so it saves all four first and puts
// them back at the end. "Unknown" is the answer when nothing matches, and the table test requires
// even that name to be in the language list.
TEST(SystemLanguageTest, LocaleToLanguageName) {
    const std::pair<const char*, const char*> cases[] = {
        {"pl_PL.UTF-8", "Polish"},
        {"pt_BR", "Portuguese"},
        {"pt-PT", "Portuguese"},
        {"es", "Spanish"},
        {"ES_mx.utf8", "Spanish"},
        {"en_GB.UTF-8@euro", "English"},
        {"de_DE@euro", "German"},
        {"zh_CN.GB2312", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"sr_RS", "SerboCroatian"},
        {"nb_NO", "Norwegian"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, name] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(kvx::language_from_locale(locale), name);
        EXPECT_TRUE(FindLanguage(name)) << "not a name of the language list";
    }
}

// LANGUAGE (its first entry) before LC_ALL, LC_MESSAGES and LANG; empty variables are passed by.
TEST(SystemLanguageTest, EnvironmentOrder) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    // Kept apart from the text so that an unset variable is not restored as an empty one.
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        // Copied at once, as the setenv calls below may invalidate the pointer from getenv.
        if (v) saved[i] = v;
    }
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(kvx::system_language_from_environment(), "Spanish");
    // LC_MESSAGES still says Spanish here, so Polish proves that LANGUAGE wins.
    setenv("LANGUAGE", "pl:en_GB:en", 1);
    EXPECT_EQ(kvx::system_language_from_environment(), "Polish");
    for (const char* n : names) unsetenv(n);
    EXPECT_EQ(kvx::system_language_from_environment(), "Unknown");
    for (int i = 0; i < 4; ++i)
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
}

}  // namespace
