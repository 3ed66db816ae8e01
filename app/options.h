#pragma once

#include <string>
#include <vector>

#include "game_app.h"

namespace kvx3 {

// What the command line asks for.
struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    bool headless = false;
    std::string script;  // "-" reads standard input; empty: none given
    AppOptions app;
};

// The outcome of parsing: the command line, or one error line for stderr (exit status 2).
struct ParseResult {
    CommandLine command_line;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Pure: touches no file and no global.
ParseResult parse_command_line(const std::vector<std::string>& args);

// The text --help prints.
std::string usage_text();

// Exit status for a bad command line or a script that cannot run.
inline constexpr int kUsageStatus = 2;

}  // namespace kvx3
