/*
 * Reads line-based text files against a table of allowed line kinds and their parameters, and
 * stops at the first mistake with a message naming the file and, where there is one, the line.
 * read_data_file loads the bytes and parse_data_file runs a Parser over them; Splitter cuts a line
 * into words, the first word picks the kind, plain words follow, and each key=value is converted
 * by check_value. Accepted lines collect in a DataFile, whose lines give the converted values
 * through typed getters. Parsing does not notice that a required kind is absent:
 * missing_kind_problem tells that in a separate call.
 */
#include "content/data_file.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/file_words.h"
#include "platform/core/file_read.h"
#include "platform/core/text_excerpt.h"

namespace content {

namespace {

// Bounds that keep a hand-made file sane and a hostile one cheap.
constexpr size_t MaxFileBytes = 1 << 20;

std::string quoted(std::string_view text) {
    return "'" + kvx::text_excerpt(text) + "'";
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The words of a line: runs without spaces, where a quoted part may hold spaces. Inside quotes
// \" and \\ stand for " and \. A word that starts with '#' starts the comment.
struct Splitter {
    std::string_view line;
    size_t i = 0;
    // Tells an unclosed quote from the end of the line, since next() returns nullopt for both.
    std::string problem;

    std::optional<std::string> next() {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // The '#' counts only here, at the start of a word, so colour=#ff8000 keeps its value and
        // a quoted "#1" is an ordinary word.
        if (i >= line.size() || line[i] == '#') return std::nullopt;
        std::string word;
        // Quotes may open and close within a word: ab"c d"e becomes abc de, and "" alone gives an
        // empty word, not the end.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before another character stays as it is, so \n in quotes remains two
                // characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                    continue;
                }
                word += c;
            }
            if (!closed) {
                problem = "quote not closed";
                return std::nullopt;
            }
        }
        return word;
    }
};

// The part of a raw word before its first unquoted '=' (the word is read raw for this).
std::optional<size_t> key_end(std::string_view raw) {
    // For name="a=b" this gives 4; a wholly quoted "a=b" has no key and counts as a plain word.
    bool in_quote = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"') in_quote = !in_quote;
        if (raw[i] == '=' && !in_quote) return i;
    }
    return std::nullopt;
}

// Words the refusal after check_value has returned false. Text is accepted whatever it holds, so
// its case has no message of its own; min below max is what marks a range to mention.
std::string type_problem(const DataParam& p) {
    const std::string key(p.key);
    switch (p.type) {
        case DataType::Text:
            break;
        case DataType::Whole:
            if (p.min < p.max)
                return key + " must be a whole number from " + number_text(p.min) + " to " +
                       number_text(p.max);
            return key + " must be a whole number";
        case DataType::Number:
            if (p.min < p.max)
                return key + " must be a number from " + number_text(p.min) + " to " +
                       number_text(p.max);
            return key + " must be a number";
        case DataType::Vec2:
            return key + " must be two numbers x,y";
        case DataType::Vec3:
            return key + " must be three numbers x,y,z";
        case DataType::Colour:
            return key + " must be a colour #rrggbb, #rrggbbaa or r,g,b,a from 0 to 1";
        case DataType::YesNo:
            return key + " must be yes or no";
        case DataType::Choice:
            return key + " must be one of " + choices_text(p.choices);
    }
    return key + " is not valid";
}

// Fills `v` from its text; false when the text is not of the parameter's type.
bool check_value(const DataParam& p, DataValue& v) {
    // A parameter with min not below max has no range, so equal limits mean unbounded rather than
    // one allowed value.
    const bool bounded = p.min < p.max;
    switch (p.type) {
        case DataType::Text:
            return true;
        case DataType::Whole: {
            const std::optional<long long> n = parse_whole(v.text);
            if (!n) return false;
            if (bounded && (static_cast<double>(*n) < p.min || static_cast<double>(*n) > p.max))
                return false;
            // Kept as a double, which is exact for whole numbers up to 2 to the 53rd;
            // DataLine::whole turns it back.
            v.number = static_cast<double>(*n);
            return true;
        }
        case DataType::Number: {
            const std::optional<double> n = parse_number(v.text);
            if (!n || (bounded && (*n < p.min || *n > p.max))) return false;
            v.number = *n;
            return true;
        }
        case DataType::Vec2:
        case DataType::Vec3: {
            const std::optional<kvx::Vec4> vec =
                parse_data_vector(v.text, p.type == DataType::Vec2 ? 2 : 3);
            if (!vec) return false;
            v.vec = *vec;
            return true;
        }
        case DataType::Colour: {
            const std::optional<kvx::Vec4> c = parse_data_colour(v.text);
            if (!c) return false;
            v.vec = *c;
            return true;
        }
        case DataType::YesNo:
            if (v.text != "yes" && v.text != "no") return false;
            v.yes = v.text == "yes";
            return true;
        case DataType::Choice:
            return is_choice(p.choices, v.text);
    }
    return false;
}

// Holds views of the text and the kinds, so both must outlive run(). That call moves the file and
// the error out, so a Parser serves one run.
class Parser {
public:
    Parser(std::string_view text, std::string_view file_name, std::span<const DataKind> kinds)
        : text_(text), kinds_(kinds), seen_(kinds.size(), 0) {
        file_.file_name = std::string(file_name);
    }

    DataFileResult run() {
        if (text_.size() > MaxFileBytes) {
            fail(0, "the file is larger than " + std::to_string(MaxFileBytes) + " bytes");
            return {std::nullopt, std::move(error_), 0};
        }
        int number = 0;
        size_t start = 0;
        // A final newline starts no further line, and an empty text gives an empty file without
        // error.
        while (start < text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(start, end - start);
            start = end + 1;
            ++number;
            // Drops the carriage return of a CRLF ending, which would otherwise stick to the last
            // word.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!read_line(number, line)) return {std::nullopt, std::move(error_), error_line_};
        }
        return {std::move(file_), {}, 0};
    }

private:
    bool fail(int line, const std::string& problem) {
        error_line_ = line;
        error_ = file_.file_name + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem;
        return false;
    }

    const DataKind* kind_of(std::string_view name) const {
        for (const DataKind& k : kinds_)
            if (k.name == name) return &k;
        return nullptr;
    }

    bool read_line(int number, std::string_view text) {
        Splitter split{text, 0, {}};
        std::vector<std::string> words;
        std::vector<std::string_view> raws;  // each word as written, to find its '='
        while (true) {
            // next() skips blanks too, but they must be passed here first so that from marks the
            // word itself and the raw slice has no blanks before it.
            while (split.i < text.size() && (text[split.i] == ' ' || text[split.i] == '\t'))
                ++split.i;
            const size_t from = split.i;
            std::optional<std::string> word = split.next();
            if (!split.problem.empty()) return fail(number, split.problem);
            if (!word) break;
            words.push_back(std::move(*word));
            raws.push_back(text.substr(from, split.i - from));
        }
        // Blank and comment lines are accepted and leave no DataLine.
        if (words.empty()) return true;

        // A kind must be written bare: in quotes it is refused even when its text matches.
        const std::string_view raw_kind = raws[0];
        const DataKind* kind = kind_of(words[0]);
        if (!kind || raw_kind.find('"') != std::string_view::npos)
            return fail(number, "unknown kind " + quoted(words[0]));

        DataLine line;
        line.line = number;
        line.kind = words[0];
        for (size_t w = 1; w < words.size(); ++w) {
            const std::optional<size_t> eq = key_end(raws[w]);
            if (!eq) {
                // Once a key=value is read, a plain word is refused, which catches a value with an
                // unquoted space: name=Big Fox stops at 'Fox'.
                if (!line.values.empty())
                    return fail(number,
                                quoted(words[w]) + " after the parameters: write key=value");
                line.words.push_back(std::move(words[w]));
                continue;
            }
            const std::string_view key = raws[w].substr(0, *eq);
            const DataParam* param = nullptr;
            for (const DataParam& p : kind->params)
                if (p.key == key) param = &p;
            if (!param)
                return fail(number,
                            "unknown parameter " + quoted(key) + " for " + std::string(kind->name));
            // Keeps keys unique within a line, so DataLine::find has one match at most.
            if (line.has(key)) return fail(number, std::string(key) + " given twice");
            DataValue value;
            // With name="Big Fox" the '=' is at 4 in both the raw and the unquoted word, as no
            // quote comes before it, and the text from 5 on is Big Fox.
            value.key = std::string(key);
            // The word's unquoted text less "key=": a key never holds a quote.
            value.text = words[w].substr(*eq + 1);
            if (!check_value(*param, value)) return fail(number, type_problem(*param));
            line.values.push_back(std::move(value));
        }
        const int count = static_cast<int>(line.words.size());
        if (count < kind->min_words || count > kind->max_words) {
            const std::string name(kind->name);
            const std::string meaning(kind->words_meaning);
            // Tested before the equal-limits case, which a kind without words would also meet and
            // which would say that it needs 0.
            if (kind->max_words == 0) return fail(number, name + " takes no " + meaning);
            if (kind->min_words == kind->max_words)
                return fail(number,
                            name + " needs " + std::to_string(kind->min_words) + " " + meaning);
            return fail(number, name + " needs " + std::to_string(kind->min_words) + " to " +
                                    std::to_string(kind->max_words) + " " + meaning);
        }
        for (const DataParam& p : kind->params)
            if (p.required && !line.has(p.key))
                return fail(number, std::string(kind->name) + " needs " + std::string(p.key) + "=");
        // kind points into kinds_, so the difference is its index there and in seen_.
        int& seen = seen_[static_cast<size_t>(kind - kinds_.data())];
        if (kind->count != DataCount::Any && seen > 0)
            return fail(number, "second " + std::string(kind->name) + " line");
        ++seen;
        file_.lines.push_back(std::move(line));
        return true;
    }

    std::string_view text_;
    std::span<const DataKind> kinds_;
    std::vector<int> seen_;  // lines read of each kind
    DataFile file_;
    std::string error_;
    int error_line_ = 0;
};

}  // namespace

// n must be from 1 to 4, the size of the Vec4; components past n stay 0. One bad part refuses the
// whole vector.
std::optional<kvx::Vec4> parse_data_vector(std::string_view text, int n) {
    const auto parts = split_parts(text, n);
    if (!parts) return std::nullopt;
    kvx::Vec4 v(0.0f);
    for (int i = 0; i < n; ++i) {
        const std::optional<float> part = parse_float((*parts)[static_cast<size_t>(i)]);
        if (!part) return std::nullopt;
        v[i] = *part;
    }
    return v;
}

std::optional<kvx::Vec4> parse_data_colour(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        // The form #rrggbb has 7 characters and #rrggbbaa has 9; the shorter one leaves alpha at
        // 1.
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        kvx::Vec4 c(1.0f);
        for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
            const std::optional<int> hi = hex_digit(text[1 + 2 * i]);
            const std::optional<int> lo = hex_digit(text[2 + 2 * i]);
            if (!hi || !lo) return std::nullopt;
            c[static_cast<int>(i)] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
        }
        return c;
    }
    // The number of commas decides the form: 1,0.5,0 has two and is read as three parts, with
    // alpha set to 1 below because the vector leaves it 0.
    const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    if (commas != 2 && commas != 3) return std::nullopt;
    std::optional<kvx::Vec4> c = parse_data_vector(text, static_cast<int>(commas) + 1);
    if (!c) return std::nullopt;
    if (commas == 2) (*c)[3] = 1.0f;
    for (int i = 0; i < 4; ++i)
        if ((*c)[i] < 0.0f || (*c)[i] > 1.0f) return std::nullopt;
    return c;
}

// The pointer leads into values and holds only until that list changes.
const DataValue* DataLine::find(std::string_view key) const {
    for (const DataValue& v : values)
        if (v.key == key) return &v;
    return nullptr;
}

// Works for a parameter of any type, as the text is kept beside the converted value.
std::string DataLine::text(std::string_view key, std::string_view fallback) const {
    const DataValue* v = find(key);
    return v ? v->text : std::string(fallback);
}

long long DataLine::whole(std::string_view key, long long fallback) const {
    const DataValue* v = find(key);
    return v ? static_cast<long long>(v->number) : fallback;
}

// Like the other typed getters, this does not check the type: it reads the field that check_value
// filled, so the key must have the matching DataType in the table.
double DataLine::number(std::string_view key, double fallback) const {
    const DataValue* v = find(key);
    return v ? v->number : fallback;
}

kvx::Vec2 DataLine::vec2(std::string_view key, kvx::Vec2 fallback) const {
    const DataValue* v = find(key);
    return v ? kvx::Vec2(v->vec.x, v->vec.y) : fallback;
}

kvx::Vec3 DataLine::vec3(std::string_view key, kvx::Vec3 fallback) const {
    const DataValue* v = find(key);
    return v ? kvx::Vec3(v->vec.x, v->vec.y, v->vec.z) : fallback;
}

kvx::Vec4 DataLine::colour(std::string_view key, kvx::Vec4 fallback) const {
    const DataValue* v = find(key);
    return v ? v->vec : fallback;
}

bool DataLine::yes_no(std::string_view key, bool fallback) const {
    const DataValue* v = find(key);
    return v ? v->yes : fallback;
}

// Same form as Parser::fail, for problems found after parsing.
std::string DataFile::error_at(const DataLine& line, std::string_view problem) const {
    return file_name + ":" + std::to_string(line.line) + ": " + std::string(problem);
}

// Reports the first missing kind in table order; an empty string means that none is missing.
std::string missing_kind_problem(const DataFile& file, std::span<const DataKind> kinds) {
    for (const DataKind& k : kinds)
        if (k.count == DataCount::ExactlyOne &&
            std::none_of(file.lines.begin(), file.lines.end(),
                         [&](const DataLine& l) { return l.kind == k.name; }))
            return file.file_name + ": no " + std::string(k.name) + " line";
    return {};
}

DataFileResult parse_data_file(std::string_view text, std::string_view file_name,
                               std::span<const DataKind> kinds) {
    return Parser(text, file_name, kinds).run();
}

DataFileResult read_data_file(const std::string& path, std::span<const DataKind> kinds) {
    // The whole path in the error: with --assets the same name is in more than one tree.
    const kvx::FileBytes read = kvx::read_file_bytes(path, MaxFileBytes);
    // An oversized read goes to the parser as well, whose run() tests the size before it reads
    // lines.
    if (read.fault == kvx::FileFault::too_large || read.ok())
        return parse_data_file(read.bytes, path, kinds);
    return {std::nullopt, path + ": " + read.reason, 0};
}

}  // namespace content
