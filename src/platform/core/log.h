#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/append_file.h"

namespace kvx {

// The developer log: fixed English lines for whoever runs or tests the game; the player never
// sees it. Lines go to stderr (optional), a file in the data folder (optional) and an in-memory
// capture that tests and the scenario runner read.
class Log {
public:
    enum class Level { Info, Warning, Error };

    struct Line {
        Level level;
        std::string text;
    };

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(Level::Info, text); }
    void warning(std::string_view text) { write(Level::Warning, text); }
    void error(std::string_view text) { write(Level::Error, text); }
    void write(Level level, std::string_view text);

    // Sinks.
    void set_stderr(bool on) { to_stderr_ = on; }
    // Appends to the file (kvx3.log), keeping it and its last three predecessors (kvx3.log.1 to
    // .3) to 512 KiB each. False when the file cannot be opened.
    bool open_file(const std::string& path);
    void close_file();

    // In-memory capture.
    const std::vector<Line>& lines() const { return lines_; }
    // Lines written since the last call (the scenario runner's `dump`).
    std::vector<Line> take_new();
    bool contains(std::string_view text) const;  // any captured line equal to text
    void clear() {
        lines_.clear();
        taken_ = 0;
    }

    static const char* level_name(Level level);

private:
    std::vector<Line> lines_;
    size_t taken_ = 0;
    bool to_stderr_ = false;
    // Rotated at its size limit, so that years of play keep the data folder small.
    AppendFile file_;
};

}  // namespace kvx
