// Reading the string table: which elements count, what is skipped, and that nothing in the
// document can make the parser expand entities or reach outside the strings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "localisation/string_table.h"

namespace {

// Feeds small documents to the parser and checks which elements become entries, which are skipped
// or reported as duplicates, and which file names are accepted. This helper parses a document and
// picks one language. A parse failure is recorded as a test failure, while a missing language
// comes back as an empty result without one, so tests can expect that outcome. The last tests turn
// to the functions that build a path from a resource name and read the file.
std::optional<StringTableEntries> read(const std::string& xml, const std::string& language) {
    std::optional<StringTableDocument> doc = StringTableDocument::parse(xml);
    if (!doc) {
        ADD_FAILURE() << "not parsed: " << xml;
        return std::nullopt;
    }
    return doc->language(language);
}

TEST(StringTableTest, UnreadableDocumentsAreRefused) {
    // Blank text, an element left open, plain words, mismatched tags and two root elements all
    // give no document.
    for (const char* xml :
         {"", "   ", "<strings><English>", "not xml at all", "<a></b>", "<strings/><second/>"}) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(StringTableDocument::parse(xml));
    }
}

TEST(StringTableTest, StringsElementIsFoundAnywhereFirstOneCounts) {
    // Well-formed XML without a strings element still parses; its absence shows up in the two
    // checks below.
    const auto none = StringTableDocument::parse("<root><English/></root>");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_strings_element());
    EXPECT_FALSE(none->language("English"));

    // The first strings element is found in document order, not by depth: the one inside wrap
    // comes before its shallower sibling and wins.
    const std::string nested =
        "<root><meta/><wrap><strings><English><string id='a'>first</string></English>"
        "</strings></wrap><strings><English><string id='a'>second</string></English></strings>"
        "</root>";
    const auto entries = read(nested, "English");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->strings.at("a"), "first");
}

TEST(StringTableTest, LanguageElementIsTheFirstWithTheExactName) {
    // Names are compared with case, so the leading "english" is passed over. The second English
    // element is neither used nor merged into the first.
    const std::string xml =
        "<strings><english><string id='a'>lower</string></english>"
        "<English><string id='a'>one</string></English>"
        "<English><string id='a'>two</string></English></strings>";
    const auto entries = read(xml, "English");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->strings.at("a"), "one");
    EXPECT_FALSE(read(xml, "ENGLISH"));
    EXPECT_FALSE(read(xml, "Polish"));
}

TEST(StringTableTest, EntriesStringsImagesAndWhatIsSkipped) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<strings>
  <Polish>
    <!-- a comment between entries -->
    <string id="menu_play">Graj</string>
    <string>no id</string>
    <string id="">empty id</string>
    <image id="Menu_Logo">logo_pl</image>
    <note id="remark">ignored kind</note>
    <string id="rich">Zażółć <b>gęślą</b> <![CDATA[<jaźń>]]> &amp; &#x105;</string>
    <string id="spaced">  two  words </string>
    <string id="blank"></string>
  </Polish>
</strings>)";
    const auto entries = read(xml, "Polish");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->strings.at("menu_play"), "Graj");
    // The text of nested elements and of the CDATA block is joined without the tags, and the
    // built-in &amp; and the character reference &#x105; are decoded.
    EXPECT_EQ(entries->strings.at("rich"), "Zażółć gęślą <jaźń> & ą");
    // Spaces at the ends and inside a text are kept as written.
    EXPECT_EQ(entries->strings.at("spaced"), "  two  words ");
    // An empty string with an id is still an entry, which makes the count below 4: menu_play,
    // rich, spaced and blank.
    EXPECT_EQ(entries->strings.at("blank"), "");
    EXPECT_EQ(entries->strings.size(), 4u);
    EXPECT_EQ(entries->images.at("Menu_Logo"), "logo_pl");
    EXPECT_EQ(entries->images.size(), 1u);
    // A missing id and an empty one are counted alike. The note element has an id, so it is not
    // part of this number.
    EXPECT_EQ(entries->skipped_without_id, 2u);
    EXPECT_TRUE(entries->duplicates.empty());
}

// Any entry whose id is already a string id is a duplicate, so the first string wins; an image
// repeating an image id is one too (first wins). A string after an image of the same id is not.
TEST(StringTableTest, DuplicatesKeepTheFirstEntry) {
    const std::string xml =
        "<strings><English>"
        "<string id='a'>first</string><string id='a'>second</string>"
        "<image id='a'>sprite_a</image><note id='a'>x</note>"
        "<image id='logo'>logo_one</image><image id='logo'>logo_two</image>"
        "<string id='logo'>a logo caption</string>"
        "</English></strings>";
    const auto entries = read(xml, "English");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->strings.at("a"), "first");
    // The image comes after a string with the same id and is dropped, not stored beside it.
    EXPECT_FALSE(entries->images.contains("a"));
    EXPECT_EQ(entries->images.at("logo"), "logo_one");
    EXPECT_EQ(entries->strings.at("logo"), "a logo caption");
    // The three "a" entries come from the second string, the image and the note, which counts
    // although its kind is otherwise ignored. The single "logo" comes from the second image; the
    // string after it is stored without being reported.
    EXPECT_EQ(entries->duplicates, (std::vector<std::string>{"a", "a", "a", "logo"}));
}

// Declared entities are never substituted: an external entity reads no file and a reference
// shows as written; a nested-entity bomb is refused or stays a reference, never grows.
TEST(StringTableTest, DeclaredEntitiesAreNotExpanded) {
    const std::string declared = R"(<?xml version="1.0"?>
<!DOCTYPE strings [
  <!ENTITY name "Kivexy">
  <!ENTITY secret SYSTEM "file:///etc/passwd">
]>
<strings><English>
  <string id="plain">&name;</string>
  <string id="file">&secret;</string>
  <string id="&name;">attribute</string>
</English></strings>)";
    const auto entries = read(declared, "English");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->strings.at("plain"), "&name;");
    EXPECT_EQ(entries->strings.at("file"), "&secret;");
    // The reference stays as written in an attribute too, so the id itself contains it.
    EXPECT_EQ(entries->strings.at("&name;"), "attribute");

    std::string bomb =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE strings [\n<!ENTITY e0 \"0123456789\">\n";
    // Each level refers ten times to the one below. From 10 characters in e0, e1 would grow to 100
    // and e9 to 10 to the power of 10, far too much to expand.
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<strings><English><string id=\"bomb\">&e9;</string></English></strings>";
    // A parser that refuses the document passes as well; only an expanded text would fail.
    if (const auto doc = StringTableDocument::parse(bomb)) {
        const auto bombed = doc->language("English");
        ASSERT_TRUE(bombed);
        EXPECT_EQ(bombed->strings.at("bomb"), "&e9;");
    }
}

TEST(StringTableTest, ResourceNamesCannotLeaveTheFolder) {
    EXPECT_EQ(text_resource_path("/data/strings", "Strings"), "/data/strings/Strings.xml");
    // Refused are empty names, dot names, slashes of either kind, two dots in a row even inside a
    // word, and control characters such as a tab.
    for (const char* name :
         {"", ".", "..", "../Strings", "a/b", "a\\b", "/etc/passwd", "x..y", "tab\there"}) {
        SCOPED_TRACE(name);
        // An empty path marks a refused name, and loading by that name then gives no text.
        EXPECT_EQ(text_resource_path("/data/strings", name), "");
        EXPECT_FALSE(load_text_resource("/data/strings", name));
    }
}

TEST(StringTableTest, LoadsAFileAndRefusesWhatIsNotOne) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kvx3_strings_" + std::to_string(::getpid()));
    // Creates a folder whose name looks like a table file, along with its parent, so one path
    // exists without being a readable file.
    std::filesystem::create_directories(dir / "Folder.xml");
    std::ofstream(dir / "Table.xml") << "<strings/>";
    EXPECT_EQ(load_text_resource(dir.string(), "Table"), "<strings/>");
    EXPECT_FALSE(load_text_resource(dir.string(), "Missing"));
    EXPECT_FALSE(load_text_resource(dir.string(), "Folder"));
    std::filesystem::remove_all(dir);
}

}  // namespace
