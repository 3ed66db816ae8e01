/*
 * Keeps the user's ad consent and metadata in memory and mirrors them to a small JSON file.
 * Construction works out the path and loads the file through a strict hand-written reader; a
 * setter changes the state and then saves it whole. The same bounds on metadata apply when parsing
 * and when setting, so what a setter accepts also passes the entry checks at the next load. An
 * empty path means there is no file, and saving then does nothing. A failed save is logged but
 * leaves the new state in memory.
 */
#include "platform/services/ad_consent.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/file_read.h"
#include "platform/core/text_excerpt.h"
#include "platform/services/flat_json.h"
#include "platform/store/data_dir.h"
#include "platform/store/move_aside.h"

namespace kvx {

namespace {

// A reader for the small JSON this file holds. Every step returns false with `error` set.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Empty until a step fails; parse_ad_consent takes a non-empty text here as the failure of the
    // whole parse.
    std::string error;

    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool at_end() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    // Leaves the character unread, so a caller that accepts it must advance pos_ itself. Blanks
    // before it are consumed either way.
    bool peek(char c) {
        skip_blanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool expect(char c) {
        if (peek(c)) {
            ++pos_;
            return true;
        }
        return fail(std::string("expected '") + c + "'");
    }
    // Only the first failure is kept, with the read position at that moment, so an outer step
    // failing in turn does not hide the cause. It returns false so that a step can end with
    // `return fail(...)`.
    bool fail(std::string what) {
        if (error.empty()) error = what + " at offset " + std::to_string(pos_);
        return false;
    }

    // Blanks may come before the opening quote; inside the string they are kept. `out` is cleared
    // first but may hold part of the text after a failure.
    bool string(std::string& out) {
        out.clear();
        if (!expect('"')) return false;
        while (pos_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string.
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        uint32_t low = 0;
                        if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' ||
                            text_[pos_ + 1] != 'u')
                            return fail("unpaired surrogate");
                        pos_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low >= 0xE000) return fail("unpaired surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return fail("unpaired surrogate");
                    }
                    append_utf8(out, cp);
                    break;
                }
                default:
                    return fail("unknown escape");
            }
        }
        return fail("unterminated string");
    }

    bool literal(std::string_view word) {
        skip_blanks();
        if (text_.substr(pos_, word.size()) != word) return fail("unexpected value");
        pos_ += word.size();
        return true;
    }

    // The comma expressions assign only after the whole word has matched, so a misspelt word
    // leaves `out` as it was. null clears it, which makes "consent":null the same as leaving the
    // member out.
    bool boolean_or_null(std::optional<bool>& out) {
        skip_blanks();
        if (pos_ < text_.size() && text_[pos_] == 't') return literal("true") && (out = true, true);
        if (pos_ < text_.size() && text_[pos_] == 'f')
            return literal("false") && (out = false, true);
        if (pos_ < text_.size() && text_[pos_] == 'n')
            return literal("null") && (out.reset(), true);
        return fail("expected true, false or null");
    }

    // Any value, thrown away (members this version does not know).
    bool skip_value(int depth = 0) {
        // Bounds the recursion, so deeply nested input ends in an error instead of using up the
        // stack. The outermost value is depth 0 and depth 16 is still accepted.
        if (depth > 16) return fail("nesting too deep");
        skip_blanks();
        if (pos_ >= text_.size()) return fail("missing value");
        const char c = text_[pos_];
        if (c == '"') {
            std::string ignored;
            return string(ignored);
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++pos_;
            // An empty container is closed here, because the loop below requires at least one
            // value. A trailing comma fails, as the loop then looks for another value.
            if (peek(close)) return ++pos_, true;
            do {
                if (c == '{') {
                    std::string ignored;
                    if (!string(ignored) || !expect(':')) return false;
                }
                if (!skip_value(depth + 1)) return false;
            } while (peek(',') && (++pos_, true));
            return expect(close);
        }
        if (c == 't') return literal("true");
        if (c == 'f') return literal("false");
        if (c == 'n') return literal("null");
        // Numbers are checked only loosely: a run of number characters passes, even "1-2", since
        // the value is thrown away. strchr also matches the terminating zero of its list, hence
        // the separate test for '\0'.
        const size_t start = pos_;
        while (pos_ < text_.size() && std::strchr("+-0123456789.eE", text_[pos_]) &&
               text_[pos_] != '\0')
            ++pos_;
        return pos_ > start || fail("unexpected character");
    }

    // Runs `member` for each "name": of an object; the callback reads the value.
    template <class F>
    bool object(F&& member) {
        if (!expect('{')) return false;
        if (peek('}')) return ++pos_, true;
        std::string name;
        do {
            if (!string(name) || !expect(':') || !member(name)) return false;
        } while (peek(',') && (++pos_, true));
        return expect('}');
    }

private:
    // Builds the value four bits at a time: for "00e9" it goes 0, 0, 0xE, 0xE9. The length is
    // checked first, so the loop cannot read past the end of the text.
    bool hex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return fail("bad \\u escape");
        }
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Sizes are counted in bytes, not characters. An empty value is allowed, an empty key is not.
bool metadata_fits(std::string_view key, std::string_view value) {
    return !key.empty() && key.size() <= ad_metadata_key_max &&
           value.size() <= ad_metadata_value_max;
}

}  // namespace

// The comma after "consent" needs no check because "metadata" always follows, even when empty:
// consent true without metadata gives {"consent":true,"metadata":{}}. The map is sorted by key, so
// equal states give equal text.
std::string format_ad_consent(const AdConsentState& state) {
    std::string out = "{";
    if (state.consent)
        out += std::string("\"consent\":") + (*state.consent ? "true" : "false") + ",";
    out += "\"metadata\":{";
    bool first = true;
    for (const auto& [key, value] : state.metadata) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, key);
        out += ':';
        append_json_string(out, value);
    }
    out += "}}\n";
    return out;
}

bool parse_ad_consent(std::string_view text, AdConsentState& out, std::string& error) {
    if (text.size() > ad_consent_file_max) {
        error = "file too large";
        return false;
    }
    // Parsing fills a local state, and `out` is assigned only at the end, so a failure leaves the
    // caller's state untouched.
    Reader r(text);
    AdConsentState state;
    const bool ok = r.object([&](const std::string& name) {
        if (name == "consent") return r.boolean_or_null(state.consent);
        if (name != "metadata") return r.skip_value();
        std::string value;
        return r.object([&](const std::string& key) {
            if (!r.string(value)) return false;
            if (!metadata_fits(key, value)) return r.fail("metadata entry out of bounds");
            // A repeated key replaces its earlier value and does not count as a new entry, so it
            // still passes when the map is full.
            if (state.metadata.size() >= ad_metadata_entries_max && !state.metadata.contains(key))
                return r.fail("too many metadata entries");
            state.metadata[key] = value;
            return true;
        });
    });
    // The newline that format_ad_consent writes at the end counts as a blank, so it is no trailing
    // character.
    if (ok && !r.at_end()) r.fail("trailing characters");
    if (!r.error.empty()) {
        error = r.error;
        return false;
    }
    out = std::move(state);
    return true;
}

AdConsentFile::AdConsentFile(const std::string& data_dir, Log& log) : log_(log) {
    if (data_dir.empty() || data_dir == ":memory:") return;
    path_ = (std::filesystem::path(data_dir) / file_name).string();
    load();
}

void AdConsentFile::load() {
    const FileBytes file = read_file_bytes(path_, ad_consent_file_max);
    // A missing file is the normal first run and is not logged.
    if (file.fault == FileFault::missing) return;
    std::string why = file.fault == FileFault::too_large ? "file too large" : file.reason;
    if (file.ok() && parse_ad_consent(file.bytes, state_, why)) return;
    // The file is moved away before a later save can replace it, so its content remains available
    // when the move succeeds.
    state_ = AdConsentState();
    std::string move_error;
    const std::string moved = move_aside(path_, std::time(nullptr), move_error);
    log_.error(
        "Ads: the consent file " + path_ + " is unreadable (" + text_excerpt(why, 80) + "); " +
        (moved.empty() ? "it could not be moved aside: " + move_error : "moved to " + moved) +
        "; starting as never asked");
}

void AdConsentFile::set_consent(bool given) {
    // An absent consent equals neither true nor false, so a first answer of "no" is stored and
    // saved too, which keeps it distinct from never having been asked.
    if (state_.consent == given) return;
    state_.consent = given;
    save();
}

bool AdConsentFile::set_metadata(std::string_view key, std::string_view value) {
    if (!metadata_fits(key, value) ||
        (state_.metadata.size() >= ad_metadata_entries_max && !state_.metadata.contains(key))) {
        log_.warning("Ads: metadata \"" + text_excerpt(key) + "\" not kept (out of bounds)");
        return false;
    }
    auto it = state_.metadata.find(key);
    // Setting the value already held counts as success but does not rewrite the file.
    if (it != state_.metadata.end() && it->second == value) return true;
    state_.metadata[std::string(key)] = std::string(value);
    save();
    return true;
}

void AdConsentFile::save() {
    if (path_.empty()) return;
    std::string why;
    const std::string dir = std::filesystem::path(path_).parent_path().string();
    if (!ensure_dir(dir, why)) {
        log_.error("Ads: could not save the consent: " + why);
        return;
    }
    // Written beside the file and renamed over it, so a crash leaves the old or the new state.
    const std::string temp = path_ + ".tmp";
    const std::string text = format_ad_consent(state_);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        size_t done = 0;
        // write() may take only part of the text: if 60 of 100 bytes go out, the next call starts
        // at byte 60. An interrupted call is repeated; any other result that makes no progress
        // ends the loop as a failure.
        while (ok && done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        // The data is flushed before the rename, so that the new name does not come to refer to
        // content that never reached the disk. The calls stand left of `&& ok` so that the
        // descriptor is closed even after a failed write.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        // The reason is read before unlink(), which may change errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        log_.error("Ads: could not save the consent to " + path_ + ": " + reason +
                   " (kept for this run)");
    }
}

}  // namespace kvx
