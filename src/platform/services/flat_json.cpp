/*
 * Reads and writes a flat JSON object of true/false values. Parsing is one left-to-right pass: a
 * cursor moves through the text, each grammar step either consumes its part or records an error at
 * the cursor and returns false, and that false travels straight up to the caller. Writing goes the
 * other way, escaping each key as it is appended. Both directions share the same UTF-8 check, but
 * the reader refuses bad bytes while the writer replaces them.
 */
#include "platform/services/flat_json.h"

#include <cstdint>

namespace kvx {

namespace {

// Length of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when the bytes there
// are not one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t utf8_length(std::string_view s, size_t at) {
    // The cast matters where char is signed: a byte such as 0xE2 would otherwise be negative and
    // pass the test for ASCII. `at` must be inside `s`, since the lead byte is read without a
    // check.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t n = 0;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // The second byte's range is narrowed for four lead bytes: E0 and F0 would otherwise admit
        // overlong forms, ED the surrogates D800 to DFFF, and F4 code points above 10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // This comes before the reads below, so a sequence cut off by the end of the text is never
    // read past it. For E2 82 AC, n is 3, 82 lies in 80..BF and AC has the continuation bits, so
    // the result is 3.
    if (at + n > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return n;
}

// Recursive-descent reader over text it does not own, so the text must outlive it. at_ never
// passes the end of s_, which keeps the substr calls from throwing.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool read(FlatBools& out) {
        // Error offsets still count these three bytes, since at_ indexes the whole text.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;  // a byte-order mark left by an editor
        skip_space();
        if (!expect('{', "'{' (the file must hold one object)")) return false;
        skip_space();
        if (peek() == '}') {
            ++at_;
        } else {
            for (;;) {
                if (!member(out)) return false;
                skip_space();
                if (peek() == ',') {
                    ++at_;
                    skip_space();
                    // After a comma the loop goes back to member(), which demands a key, so
                    // {"a":true,} is refused at the closing brace.
                    continue;
                }
                if (!expect('}', "',' or '}'")) return false;
                break;
            }
        }
        skip_space();
        if (at_ != s_.size()) return fail("unexpected text after the object");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Reads one "key": value pair, with the cursor already on the key's opening quote.
    bool member(FlatBools& out) {
        const size_t key_at = at_;
        std::string key;
        if (!string(key)) return false;
        skip_space();
        if (!expect(':', "':'")) return false;
        skip_space();
        bool value = false;
        // Only the prefix is compared, so truex gets through here and is refused by read(), which
        // then finds x where a comma or brace must stand.
        if (s_.substr(at_, 4) == "true") {
            value = true;
            at_ += 4;
        } else if (s_.substr(at_, 5) == "false") {
            at_ += 5;
        } else {
            return fail("the value of \"" + printable(key) + "\" is not true or false");
        }
        if (!out.emplace(std::move(key), value).second) {
            at_ = key_at;
            return fail("duplicate key");
        }
        return true;
    }

    bool string(std::string& out) {
        if (!expect('"', "a string in double quotes")) return false;
        while (at_ < s_.size()) {
            const auto c = static_cast<uint8_t>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return fail("control character in a string");
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            // Whole sequences are copied at once, so the cursor never stops inside a character.
            const size_t n = utf8_length(s_, at_);
            if (n == 0) return fail("invalid UTF-8");
            out.append(s_.substr(at_, n));
            at_ += n;
        }
        return fail("unterminated string");
    }

    // Entered with the cursor on the backslash and left just after the escape, including the
    // second half of a surrogate pair.
    bool escape(std::string& out) {
        ++at_;  // the backslash
        if (at_ >= s_.size()) return fail("unterminated string");
        const char c = s_[at_++];
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                // The letter was already consumed; stepping back makes the offset name it.
                --at_;
                return fail("unknown escape");
        }
        uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (s_.substr(at_, 2) != "\\u") return fail("high surrogate without its pair");
            at_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("high surrogate without its pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }

    // Shifts four digits into cp, which must be 0 on entry: 00e9 gives 0xE9. A bad digit is not
    // consumed, so the error offset points at it.
    bool hex4(uint32_t& cp) {
        if (at_ + 4 > s_.size()) return fail("short \\u escape");
        for (int i = 0; i < 4; ++i) {
            const char h = s_[at_];
            cp <<= 4;
            if (h >= '0' && h <= '9') {
                cp |= static_cast<uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                cp |= static_cast<uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                cp |= static_cast<uint32_t>(h - 'A' + 10);
            } else {
                return fail("bad hex digit in a \\u escape");
            }
            ++at_;
        }
        return true;
    }

    void skip_space() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    // The end of the text reads as '\0', which matches no character the grammar looks for, so
    // callers need no separate end check.
    char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
    bool expect(char c, const char* what) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return fail(std::string("expected ") + what);
    }
    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& what) {
        error_ = "at byte " + std::to_string(at_) + ": " + what;
        return false;
    }
    // A key for an error line: escaped and cut short, so the line stays one short line.
    static std::string printable(const std::string& key) {
        std::string out;
        append_json_string(out, key.size() > 40 ? key.substr(0, 40) : key);
        return out.substr(1, out.size() - 2) + (key.size() > 40 ? "..." : "");
    }

    std::string_view s_;
    size_t at_ = 0;
    std::string error_;
};

}  // namespace

bool parse_flat_bools(std::string_view text, FlatBools& out, std::string& error) {
    out.clear();
    Reader reader(text);
    if (reader.read(out)) return true;
    // Members read before the error are already in the map, so it is emptied again.
    out.clear();
    error = reader.error();
    return false;
}

void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // No increment here, because each branch advances by what it consumed.
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
            }
            ++i;
        } else if (const size_t n = utf8_length(s, i); n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
}

std::string write_flat_bools(const FlatBools& values) {
    std::string out = "{";
    for (const auto& [key, value] : values) {
        // Anything longer than the opening brace means a member has been written, so a comma is
        // due.
        if (out.size() > 1) out += ',';
        append_json_string(out, key);
        out += value ? ":true" : ":false";
    }
    out += '}';
    return out;
}

// Does not check cp itself: escape() has already refused lone surrogates, and a pair cannot exceed
// 10FFFF. For example, 0xE9 becomes C3 A9, the top bits going into the lead byte and the low six
// into the continuation byte.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace kvx
