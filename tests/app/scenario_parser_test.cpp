// Splitting scenario lines into words: blanks, comments, quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_parser.h"

using kvx3::split_words;
using kvx3::Word;

namespace {

// Checks split_words, which cuts one script line into words and records for each whether it was
// quoted. This helper strips the words down to their text so that a table can compare them with
// plain strings; the quoted mark has a test of its own. The last test covers the failure path,
// where the function returns false and sets an error.
std::vector<std::string> texts(const std::vector<Word>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

struct Case {
    const char* line;
    std::vector<std::string> words;
};

TEST(ScenarioParser, SplitsOnBlanksAndDropsComments) {
    // A # starts a comment even when glued to a word, but is plain text inside quotes. Quotes
    // group rather than separate, so @"Two words" is one word and "a""b" becomes ab, while ""
    // alone still yields an empty word that a store command can use.
    const Case cases[] = {
        {"", {}},
        {"   \t  ", {}},
        {"# a comment", {}},
        {"   # indented comment", {}},
        {"start", {"start"}},
        {"  frames   10\t", {"frames", "10"}},
        {"frames 10 # then wait", {"frames", "10"}},
        {"frames 10# glued comment", {"frames", "10"}},
        {"call GUI_Controller Load_ID_Level 10", {"call", "GUI_Controller", "Load_ID_Level", "10"}},
        {"dump\r", {"dump"}},  // a file with Windows line ends
        {"expect text @LoadingScreen_Text \"Loading... 40%\"",
         {"expect", "text", "@LoadingScreen_Text", "Loading... 40%"}},
        {"say \"# not a comment\"", {"say", "# not a comment"}},
        {"press @\"Two words\"", {"press", "@Two words"}},
        {"store set-string K \"\"", {"store", "set-string", "K", ""}},
        {"say \"a\"\"b\"", {"say", "ab"}},
        {"say \"he said \\\"hi\\\"\"", {"say", "he said \"hi\""}},
        {"say \"back\\\\slash\"", {"say", "back\\slash"}},
        {"say \"two\\nlines\\tand tab\"", {"say", "two\nlines\tand tab"}},
        {"say \"c:\\path\"", {"say", "c:\\path"}},    // an unknown escape stays as written
        {"say back\\slash", {"say", "back\\slash"}},  // no escapes outside quotes
        {"say \"ąę ñ 日本\"", {"say", "ąę ñ 日本"}},
    };
    for (const auto& c : cases) {
        std::vector<Word> words;
        std::string error;
        ASSERT_TRUE(split_words(c.line, words, error)) << c.line;
        EXPECT_EQ(texts(words), c.words) << c.line;
    }
}

TEST(ScenarioParser, RemembersWhichWordsWereQuoted) {
    std::vector<Word> words;
    std::string error;
    // Words 3 and 4 have the same text, as do 5 and 6; only the mark tells the string "5" from the
    // number 5 and the string "absent" from the check for a missing key.
    ASSERT_TRUE(split_words("expect store K \"5\" 5 \"absent\" absent", words, error));
    ASSERT_EQ(words.size(), 7u);
    EXPECT_FALSE(words[2].quoted);
    EXPECT_TRUE(words[3].quoted);
    EXPECT_FALSE(words[4].quoted);
    EXPECT_TRUE(words[5].quoted);
    EXPECT_FALSE(words[6].quoted);
}

TEST(ScenarioParser, UnterminatedQuoteIsAnError) {
    // The list starts with an old word to prove that a failed split clears it, and that the word
    // say, read before the open quote, is not left behind either.
    std::vector<Word> words{{"old", false}};
    std::string error;
    EXPECT_FALSE(split_words("say \"no end # here", words, error));
    EXPECT_EQ(error, "unterminated quote");
    EXPECT_TRUE(words.empty());
}

}  // namespace
