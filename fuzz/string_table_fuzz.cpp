// Any bytes read as a string table: never crashes, never expands an entity, and reads the same
// way twice. Inputs are also wrapped in a well-formed table, so the entry rules are reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "localisation/string_table.h"

namespace {

void check_entries(const StringTableEntries& e, size_t input_size) {
    for (const auto* table : {&e.strings, &e.images})
        for (const auto& [id, text] : *table) {
            if (id.empty()) std::abort();  // id-less entries are skipped
            // Nothing is expanded, so no text outgrows the document it came from.
            if (id.size() > input_size || text.size() > input_size) std::abort();
        }
}

void check(std::string_view xml) {
    const auto doc = StringTableDocument::parse(xml);
    if (!doc) return;
    const bool has_strings = doc->has_strings_element();
    for (const char* language : {"English", "Polish"}) {
        const auto a = doc->language(language);
        if (a && !has_strings) std::abort();
        if (!a) continue;
        check_entries(*a, xml.size());
        const auto b = doc->language(language);
        if (!b || b->strings != a->strings || b->images != a->images ||
            b->duplicates != a->duplicates || b->skipped_without_id != a->skipped_without_id)
            std::abort();
    }
}

// Random bytes seldom spell markup: each byte also picks a piece of a table.
std::string from_pieces(std::string_view input) {
    static constexpr std::string_view kPieces[] = {
        "<string id=\"a\">",
        "<string id=\"b\">",
        "</string>",
        "<image id=\"a\">",
        "</image>",
        "<string>",
        "<string id=\"\">",
        "<note id=\"a\"/>",
        "<!-- c -->",
        "<![CDATA[<x>]]>",
        "&amp;",
        "&#x105;",
        "&e;",
        "text",
        " ",
        "<b>",
        "</b>",
        "<English>",
        "</English>",
        "<Polish>",
        "</Polish>",
        "<strings>",
        "</strings>",
        "\xc5\xbc",
    };
    std::string out =
        "<?xml version=\"1.0\"?><!DOCTYPE strings [<!ENTITY e \"&#x3C;x&#x3E;\">]><strings>"
        "<English>";
    for (unsigned char c : input) out.append(kPieces[c % std::size(kPieces)]);
    out += "</English></strings>";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input);
    std::string wrapped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings><English>";
    wrapped.append(input);
    wrapped += "</English></strings>";
    check(wrapped);
    check(from_pieces(input));
    return 0;
}
