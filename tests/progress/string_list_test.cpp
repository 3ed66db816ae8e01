/*
 * Checks how a list of strings is packed into one stored text, how it is read back, and the Base64
 * coding beneath it. The stored text is a Base64 header, a bar, and the elements joined with
 * nothing between them. The header holds a tag byte of 3 and then one length byte per element,
 * counted in UTF-16 units rather than bytes or characters. A refused write leaves the old value
 * and a failed read gives an empty list, and each adds one log line that the tests compare word
 * for word.
 */
#include "progress/string_list.h"

#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "progress/base64.h"
#include "progress/progress_keys.h"

namespace {

using progress::StringListElements;

const std::string Key(keys::Destroyed_Goldbars);
const std::string Emoji = "\xF0\x9F\x98\x80";  // U+1F600: two units

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

class StringList : public ::testing::Test {
protected:
    std::vector<std::string> read() { return progress::read_string_list(store, Key, log); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) out.push_back(line.text);
        return out;
    }

    kvx::MemoryStore store;
    kvx::Log log;
};

TEST_F(StringList, StoredForm) {
    // "AwIB" decodes to the bytes 3, 2, 1: the tag, then lengths 2 and 1, which cut "abc" into
    // "ab" and "c". An empty list is the tag alone, while a list of one empty string has a length
    // byte of 0, so the two stay distinct. Base64 contains no bar, so the first bar ends the
    // header even when an element has bars of its own.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"ab", "c"}, "AwIB|abc"},       {{}, "Aw==|"}, {{""}, "AwA=|"},
        {{Emoji}, "AwI=|" + Emoji},       // one character, two units
        {{"\xC5\x82"}, "AwE=|\xC5\x82"},  // "ł": one unit, two bytes
        {{"a|b"}, "AwM=|a|b"},
    };
    for (const auto& [elements, stored] : cases) {
        ASSERT_TRUE(progress::write_string_list(store, Key, elements, log));
        EXPECT_EQ(store.get_string(Key), stored);
        EXPECT_EQ(read(), elements);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StringList, RoundTrips) {
    // The long elements sit exactly at the limit of 255 units: 127 two-unit characters plus "b"
    // make 255, and 255 euro signs are 255 units though 765 bytes. The string with a nul inside
    // needs its length of 10 spelled out, or it would end at "nul".
    const std::vector<std::vector<std::string>> lists = {
        {"", "", ""},
        {"Goldbar (3)", "", "Goldbar (3)"},
        {"z\xC5\x82oto", "\xE6\x97\xA5\xE6\x9C\xAC", Emoji + "x" + Emoji, "|", "||"},
        {repeat("a", 255), repeat(Emoji, 127) + "b", repeat("\xE2\x82\xAC", 255)},
        {std::string("nul\0inside", 10)},
        std::vector<std::string>(300, "g"),  // more elements than a length byte can count
    };
    for (const auto& list : lists) {
        ASSERT_TRUE(progress::write_string_list(store, Key, list, log));
        EXPECT_EQ(read(), list);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StringList, AbsentKeyIsEmptyWithoutLog) {
    // A missing key is a normal empty list; a key holding an empty text is reported as corrupt.
    EXPECT_TRUE(read().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StringList, RefusedWritesKeepTheOldValue) {
    const std::string null_line =
        "Can't save null entries in the string array when setting Destroyed_Goldbars";
    const std::string long_line =
        "Strings cannot be longer than 255 characters when setting Destroyed_Goldbars";
    const std::pair<StringListElements, std::string> cases[] = {
        {{repeat("a", 256)}, long_line},
        {{"ok", repeat(Emoji, 128)}, long_line},  // 256 units in 128 characters
        {{"ok", std::nullopt}, null_line},
        {{std::nullopt, repeat("a", 300)}, null_line},  // the first bad element decides
        {{"bad\xFFtext"}, "Strings must be valid UTF-8 text when setting Destroyed_Goldbars"},
    };
    for (const auto& [elements, line] : cases) {
        // Starting each case from a known value shows up a partial write, such as storing "ok"
        // before the bad element after it is met.
        store.set_string(Key, "AwIB|abc");
        log.clear();
        EXPECT_FALSE(progress::write_string_list(store, Key, elements, log));
        EXPECT_EQ(store.get_string(Key), "AwIB|abc");
        EXPECT_EQ(lines(), std::vector<std::string>{line});
    }
}

TEST_F(StringList, UnreadableTextsGiveTheEmptyList) {
    // A text is corrupt when its form or lengths do not hold; it is not a list when the header
    // decodes but its first byte is something other than 3.
    const std::string corrupt = "Corrupt preference file for Destroyed_Goldbars";
    const std::string not_list = "Destroyed_Goldbars is not a string array";
    // "AwIB|ab" asks for 2 + 1 units and has only 2. In "AwE=|" one unit is asked for, so the "a"
    // before the overlong form is enough for the list, yet the whole text must still be valid
    // UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"", corrupt},                    // no bar
        {"AwIBabc", corrupt},             // no bar
        {"|abc", corrupt},                // bar at 0
        {"Aw=|abc", corrupt},             // bar at 3: shorter than one block
        {"\xC5\x82\xC5\x82|a", corrupt},  // 4 bytes but 2 units before the bar
        {"Aw!B|abc", corrupt},            // not Base64
        {"AwIBA|abc", corrupt},           // not a whole number of blocks
        {"Aw==AwIB|abc", corrupt},        // padding inside
        {"BA==|", not_list},              // tag 4
        {"AAIB|abc", not_list},           // tag 0
        {"AwIB|ab", corrupt},             // second element runs past the end
        {"AwIB|", corrupt},
        {"AwE=|" + Emoji, corrupt},      // the cut would split a two-unit character
        {"AwE=|\xFF", corrupt},          // stored text is not UTF-8
        {"AwE=|a\xC0\xAF", corrupt},     // overlong form after the element
        {"AwE=|\xED\xA0\x80", corrupt},  // an encoded surrogate half
        {"\xFF\xFF\xFF\xFF|a", corrupt},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        store.set_string(Key, text);
        log.clear();
        EXPECT_TRUE(read().empty());
        EXPECT_EQ(lines(), std::vector<std::string>{line});
    }
}

TEST_F(StringList, TextAfterTheLastElementIsIgnored) {
    // The lengths 2 and 1 use up "abc"; the valid text "def" behind it is no error and logs
    // nothing.
    store.set_string(Key, "AwIB|abcdef");
    EXPECT_EQ(read(), (std::vector<std::string>{"ab", "c"}));
    store.set_string(Key, "Aw==|leftover");
    EXPECT_TRUE(read().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(Base64, StandardAlphabetWithPadding) {
    // The last vector splits into the six-bit values 62, 63, 62, 63, so it covers the two
    // characters in which the standard and the URL alphabets differ.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& [plain, coded] : vectors) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(progress::base64_encode(bytes), coded);
        EXPECT_EQ(progress::base64_decode(coded), bytes);
    }
    // Decoding is strict: it refuses incomplete blocks, too much padding, data after padding,
    // white space and the URL alphabet's characters.
    for (const char* bad : {"Zg=", "Z===", "====", "Zg=a", "Zm 9v", "Zm9v\n", "Zm-_"})
        EXPECT_FALSE(progress::base64_decode(bad).has_value()) << bad;
}

}  // namespace
