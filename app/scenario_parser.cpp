/*
 * Walks a line once, character by character, with two flags for where it stands: inside a word,
 * and inside quotes. Finished words move to the output at a blank or at the line's end. A failed
 * call leaves the output empty and the reason in `error`.
 */
#include "scenario_parser.h"

namespace kvx3 {

namespace {

bool is_blank(char c) {
    // `\r` counts as a blank, so a line from a file with CRLF endings leaves no stray character on
    // its last word.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool split_words(std::string_view line, std::vector<Word>& out, std::string& error) {
    out.clear();
    Word word;
    bool in_word = false;  // a word has begun (an empty "" is still a word)
    bool in_quotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (in_quotes) {
            if (c == '"') {
                in_quotes = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                char n = line[i + 1];
                if (n == '"' || n == '\\') {
                    word.text += n;
                    ++i;
                } else if (n == 'n') {
                    word.text += '\n';
                    ++i;
                } else if (n == 't') {
                    word.text += '\t';
                    ++i;
                } else {
                    // Keeps just the backslash; the next turn of the loop adds the character after
                    // it.
                    word.text += c;
                }
            } else {
                word.text += c;
            }
            continue;
        }
        if (c == '#') break;
        if (is_blank(c)) {
            if (in_word) out.push_back(std::move(word));
            word = Word();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '"') {
            in_quotes = true;
            word.quoted = true;
        } else {
            word.text += c;
        }
    }
    if (in_quotes) {
        error = "unterminated quote";
        out.clear();
        return false;
    }
    if (in_word) out.push_back(std::move(word));
    return true;
}

}  // namespace kvx3
