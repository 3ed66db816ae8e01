#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx3 {

// One word of a scenario line. `quoted` tells `"5"` (a string) from `5` (a number) and `"absent"`
// from the word absent.
struct Word {
    std::string text;
    bool quoted = false;
    bool operator==(const Word&) const = default;
};

// Splits one scenario line into words: blanks (spaces, tabs) separate words, `#` outside quotes
// starts a comment that runs to the end of the line, and double quotes group blanks and `#` into a
// word (`"Loading... 0%"`, `@"Two words"`). Inside quotes `\"`, `\\`, `\n` and `\t` are escapes;
// any other backslash stands for itself. False with a reason for an unterminated quote.
bool split_words(std::string_view line, std::vector<Word>& out, std::string& error);

}  // namespace kvx3
