#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The string table: an XML document with a "strings" element whose children are named after
// languages, each holding `<string id="...">text</string>` and `<image id="...">sprite</image>`
// entries.
//
// Parsed from memory without network access, DTD loading or entity substitution: a reference to
// an entity the document declares stays as written ("&name;"), so a hostile table cannot make
// the parser fetch files or blow up. Inside a language element, comments, text between the
// entries and elements without an "id" (or with an empty one) are skipped; entries named other
// than "string" or "image" are ignored.
struct StringTableEntries {
    std::unordered_map<std::string, std::string> strings;
    std::unordered_map<std::string, std::string> images;
    // Ids skipped because an earlier entry holds them (first entry wins): any entry whose id is
    // already a string id, and an image whose id is already an image id. In document order.
    std::vector<std::string> duplicates;
    size_t skipped_without_id = 0;
};

class StringTableDocument {
public:
    // Reads the document: nullopt when it is empty, too large or not well-formed XML.
    static std::optional<StringTableDocument> parse(std::string_view xml);

    StringTableDocument(StringTableDocument&&) noexcept;
    StringTableDocument& operator=(StringTableDocument&&) noexcept;
    ~StringTableDocument();

    // Whether the document holds an element named "strings" (anywhere; the first one counts).
    bool has_strings_element() const;
    // The entries of the first child of "strings" named exactly `language`; nullopt when there
    // is none.
    std::optional<StringTableEntries> language(std::string_view language) const;

private:
    struct Doc;
    explicit StringTableDocument(std::unique_ptr<Doc> doc);
    std::unique_ptr<Doc> doc_;
};

// A text resource's path: `dir`/`name`.xml. Empty when `name` is not a plain file name (empty,
// a folder separator, "..", a control character), so no resource name can reach outside `dir`.
std::string text_resource_path(const std::string& dir, std::string_view name);
// The resource's whole text; nullopt when the name is refused or the file cannot be read.
std::optional<std::string> load_text_resource(const std::string& dir, std::string_view name);

// The built-in tree's folder of text resources (a run reads its own tree's "strings").
std::string default_text_resources_dir();
