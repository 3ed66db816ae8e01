/*
 * Keeps each line in memory and copies it to stderr and to a file when those are turned on.
 */
#include "platform/core/log.h"

namespace kvx {

Log::~Log() {
    close_file();
}

const char* Log::level_name(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Log::write(Level level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (to_stderr_) {
        // The length is passed along because a string_view need not end in a zero byte.
        std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (file_.is_open()) {
        std::string line = std::string("[") + level_name(level) + "] ";
        line.append(text);
        line += '\n';
        file_.append(line);
    }
}

bool Log::open_file(const std::string& path) {
    return file_.open(path);
}

void Log::close_file() {
    file_.close();
}

// Copies from the mark to the end, then moves the mark: with 5 lines and 3 taken it returns 2, and
// calling again at once returns none.
std::vector<Log::Line> Log::take_new() {
    std::vector<Line> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

}  // namespace kvx
