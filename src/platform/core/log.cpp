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
        std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(file_);
    }
}

bool Log::open_file(const std::string& path) {
    close_file();
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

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
