/*
 * Reads a string table from an XML file and extracts one language's entries as id maps, using
 * libxml2. load_text_resource checks the name and reads the file, parse turns the text into a tree
 * owned by the document object, and language() walks that tree and copies the entries out. The
 * tree walks keep their own stack of siblings to return to. Failures come back as nullopt or an
 * empty path, and it is the caller who turns them into errors.
 */
#include "localisation/string_table.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <utility>

#include "platform/core/asset_root.h"
#include "platform/core/file_read.h"

namespace {

// Well above any real table; a larger file is refused rather than read into memory.
constexpr size_t kMaxTableBytes = 16u << 20;

// The view points into the parsed tree, so it is valid only while the document lives.
std::string_view name_of(const xmlNode* node) {
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name))
                      : std::string_view();
}

// Text and CDATA below `first` and its siblings, in document order. Entity references are not
// expanded: they stay as written. Iterative, so depth costs no stack.
void append_text(const xmlNode* first, std::string& out) {
    std::vector<const xmlNode*> stack;
    for (const xmlNode* n = first; n;) {
        switch (n->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (n->content) out += reinterpret_cast<const char*>(n->content);
                break;
            case XML_ENTITY_REF_NODE:
                out += '&';
                out += name_of(n);
                out += ';';
                break;
            case XML_ELEMENT_NODE:
                // Going down, the next sibling is saved first, even when it is null. For
                // "a<b>x</b>c" the walk adds "a", saves the node of "c", adds "x" and comes back
                // for "c", giving "axc".
                if (n->children) {
                    stack.push_back(n->next);
                    n = n->children;
                    continue;
                }
                break;
            default:
                break;
        }
        n = n->next;
        // A loop rather than a single pop, because an element that was the last of its siblings
        // saved a null; several such levels may have to be left at once.
        while (!n && !stack.empty()) {
            n = stack.back();
            stack.pop_back();
        }
    }
}

// libxml2 keeps an attribute's value as a list of text and entity nodes, so it is joined like
// element text. An attribute that is present but empty gives an empty string, while a missing one
// gives nullopt.
std::optional<std::string> attribute(const xmlNode* element, std::string_view name) {
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        if (a->name && std::string_view(reinterpret_cast<const char*>(a->name)) == name) {
            std::string value;
            append_text(a->children, value);
            return value;
        }
    }
    return std::nullopt;
}

// The first element named `name` in document order.
const xmlNode* find_element(const xmlNode* root, std::string_view name) {
    // An element is tested before its children, so the root itself can match and an outer match
    // wins over one nested in it. A null root gives nullptr.
    std::vector<const xmlNode*> stack;
    for (const xmlNode* n = root; n;) {
        if (n->type == XML_ELEMENT_NODE) {
            if (name_of(n) == name) return n;
            if (n->children) {
                stack.push_back(n->next);
                n = n->children;
                continue;
            }
        }
        n = n->next;
        while (!n && !stack.empty()) {
            n = stack.back();
            stack.pop_back();
        }
    }
    return nullptr;
}

}  // namespace

// The sole owner of the libxml2 tree. It is complete only in this source, which is why the moves
// and the destructor are defaulted below: unique_ptr needs the full type to delete it.
struct StringTableDocument::Doc {
    xmlDoc* doc = nullptr;
    ~Doc() {
        if (doc) xmlFreeDoc(doc);
    }
};

StringTableDocument::StringTableDocument(std::unique_ptr<Doc> doc) : doc_(std::move(doc)) {}
StringTableDocument::StringTableDocument(StringTableDocument&&) noexcept = default;
StringTableDocument& StringTableDocument::operator=(StringTableDocument&&) noexcept = default;
StringTableDocument::~StringTableDocument() = default;

std::optional<StringTableDocument> StringTableDocument::parse(std::string_view xml) {
    // xmlReadMemory takes its length as an int, so the INT_MAX test keeps the cast below exact
    // even if the size limit is raised.
    if (xml.empty() || xml.size() > kMaxTableBytes || xml.size() > INT_MAX) return std::nullopt;
    // No XML_PARSE_NOENT and no XML_PARSE_DTDLOAD: declared entities are never substituted and
    // no outside DTD is read; NONET forbids any fetch. Parser messages stay out of stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc =
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "Strings.xml", nullptr, options);
    if (!doc) return std::nullopt;
    auto owned = std::make_unique<Doc>();
    owned->doc = doc;
    return StringTableDocument(std::move(owned));
}

bool StringTableDocument::has_strings_element() const {
    return find_element(xmlDocGetRootElement(doc_->doc), "strings") != nullptr;
}

std::optional<StringTableEntries> StringTableDocument::language(std::string_view language) const {
    const xmlNode* strings = find_element(xmlDocGetRootElement(doc_->doc), "strings");
    if (!strings) return std::nullopt;
    const xmlNode* element = nullptr;
    // Only direct children of the strings element are tried, with letter case significant, and the
    // first match ends the loop; a second element for the same language is not read.
    for (const xmlNode* n = strings->children; n && !element; n = n->next)
        if (n->type == XML_ELEMENT_NODE && name_of(n) == language) element = n;
    if (!element) return std::nullopt;

    StringTableEntries out;
    for (const xmlNode* n = element->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;  // comments, blanks between entries
        // The id is tested before the kind, so an element of any name without an id, or with an
        // empty one, is counted as skipped.
        std::optional<std::string> id = attribute(n, "id");
        if (!id || id->empty()) {
            ++out.skipped_without_id;
            continue;
        }
        const std::string_view kind = name_of(n);
        // The first entry keeps its id: for two strings with id "play" and texts "Play" and "Go",
        // "Play" stays and "play" is added to the duplicates.
        if (out.strings.contains(*id) || (kind == "image" && out.images.contains(*id))) {
            out.duplicates.push_back(std::move(*id));
            continue;
        }
        if (kind != "string" && kind != "image") continue;
        std::string text;
        // An entry without content is stored with an empty text, so its id still counts as known.
        append_text(n->children, text);
        (kind == "string" ? out.strings : out.images).emplace(std::move(*id), std::move(text));
    }
    return out;
}

// The name must be a single file name, so separators, ".." and control characters are refused, and
// an empty path signals the refusal. With dir "d", "Strings" gives "d/Strings.xml".
std::string text_resource_path(const std::string& dir, std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return {};
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return {};
    return dir + "/" + std::string(name) + ".xml";
}

std::optional<std::string> load_text_resource(const std::string& dir, std::string_view name) {
    const std::string path = text_resource_path(dir, name);
    if (path.empty()) return std::nullopt;
    // The same limit as in parse, so a file that is too large is turned down here already.
    kvx::FileBytes file = kvx::read_file_bytes(path, kMaxTableBytes);
    if (!file.ok()) return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the bytes would be
    // copied.
    return std::move(file.bytes);
}

std::string default_text_resources_dir() {
    return kvx::AssetRoot().dir("strings");
}
