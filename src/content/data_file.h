#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"

// The one reader of the game's hand-edited data files (assets/README.md has the format). A file
// is lines of
//
//     kind word word key=value key="a value with spaces"   # a comment
//
// Each format hands the reader its table of kinds: how many words a kind takes and which
// parameters, of which type, required or not. The reader checks everything the table says and
// answers with the lines, or with one "FILE:LINE: problem" error and nothing else.
namespace content {

enum class DataType {
    Text,    // any text; quoted when it holds spaces, '#', '=' or is empty
    Whole,   // a whole number
    Number,  // a decimal number
    Vec2,    // x,y
    Vec3,    // x,y,z
    Colour,  // #rrggbb, #rrggbbaa, or r,g,b / r,g,b,a from 0 to 1
    YesNo,   // yes or no
    Choice,  // one of the parameter's `choices`
};

struct DataParam {
    std::string_view key;
    DataType type = DataType::Text;
    bool required = false;
    std::string_view choices = {};  // "a|b|c" for a choice
    // For a whole number or a number: the bounds it must keep, when min < max.
    double min = 0;
    double max = 0;
};

// How many lines of a kind a file may hold; the reader refuses a second one ("second KIND line"
// at its line). A missing one is the format's to refuse, once its lines are checked
// (missing_kind_problem).
enum class DataCount { Any, AtMostOne, ExactlyOne };

struct DataKind {
    std::string_view name;
    // How many words follow the kind before the parameters.
    int min_words = 0;
    int max_words = 0;
    std::span<const DataParam> params = {};
    std::string_view words_meaning = "words";  // in errors: "needs 1 name", "needs 2 words"
    DataCount count = DataCount::Any;
};

// A checked value; its type is the one its parameter declares.
struct DataValue {
    std::string key;
    std::string text;  // as written (unquoted)
    double number = 0;
    kvx::Vec4 vec{0.0f};  // vectors and colours
    bool yes = false;
};

// One line of a read file. The accessors take a parameter of the line's kind; an absent
// optional parameter gives `fallback`.
struct DataLine {
    int line = 0;
    std::string kind;
    std::vector<std::string> words;
    std::vector<DataValue> values;  // in the order written

    bool has(std::string_view key) const { return find(key) != nullptr; }
    const DataValue* find(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    long long whole(std::string_view key, long long fallback = 0) const;
    double number(std::string_view key, double fallback = 0) const;
    kvx::Vec2 vec2(std::string_view key, kvx::Vec2 fallback = kvx::Vec2(0.0f)) const;
    kvx::Vec3 vec3(std::string_view key, kvx::Vec3 fallback = kvx::Vec3(0.0f)) const;
    kvx::Vec4 colour(std::string_view key, kvx::Vec4 fallback = kvx::Vec4(1.0f)) const;
    bool yes_no(std::string_view key, bool fallback = false) const;
    // A choice's text (the same as text()).
    std::string choice(std::string_view key, std::string_view fallback = {}) const {
        return text(key, fallback);
    }
    std::string word(size_t i) const { return i < words.size() ? words[i] : std::string(); }
};

struct DataFile {
    std::string file_name;
    std::vector<DataLine> lines;

    // A format's own check of a read line, in the reader's words: "FILE:LINE: problem".
    std::string error_at(const DataLine& line, std::string_view problem) const;
};

struct DataFileResult {
    std::optional<DataFile> file;
    std::string error;  // "FILE:LINE: problem" (no LINE when it is about the whole file)
    int error_line = 0;
    explicit operator bool() const { return file.has_value(); }
};

// "FILE: no KIND line" for the first kind that must be there once and is not; empty when none.
std::string missing_kind_problem(const DataFile& file, std::span<const DataKind> kinds);

// Never throws: a bad text gives an error and no lines.
DataFileResult parse_data_file(std::string_view text, std::string_view file_name,
                               std::span<const DataKind> kinds);
// Reads `path`; errors name the file by the path given ("PATH/menu.layout:12: ...").
DataFileResult read_data_file(const std::string& path, std::span<const DataKind> kinds);

// The value parsers the reader uses, for formats that take a value in a text parameter.
std::optional<kvx::Vec4> parse_data_colour(std::string_view text);
// "x,y" (n = 2) or "x,y,z" (n = 3); the unused parts are 0.
std::optional<kvx::Vec4> parse_data_vector(std::string_view text, int n);

}  // namespace content
