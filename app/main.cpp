// kvx3: the game in its window, or with --headless --script the same game driven by a scenario.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "launch_checks.h"
#include "options.h"
#include "scenario_runner.h"
#include "version.h"
#include "windowed_game.h"

namespace {

// Runs a scenario file ("-" for standard input) on a fresh launch of the game.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCrashHandlers = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCrashHandlers = false;
#else
constexpr bool kCrashHandlers = true;
#endif
#else
constexpr bool kCrashHandlers = true;
#endif

int run_script(const kvx3::CommandLine& cl, const std::string& script) {
    std::istringstream file;
    std::istream* in = &std::cin;
    std::string source = "stdin";
    if (script != "-") {
        if (std::string line; !kvx3::read_script(script, file, line)) {
            std::cerr << line << '\n';
            return kvx3::kUsageStatus;
        }
        in = &file;
        source = script;
    }
    kvx::DataLock lock;
    if (std::string line; !kvx3::claim_data_folder(cl.app, lock, line)) {
        std::cerr << line << '\n';
        return kvx3::kUsageStatus;
    }
    kvx3::GameApp app(cl.app);
    // A run that keeps its data also keeps a crash report (while the player allows it). The
    // sanitizer builds keep their own handlers, which report more.
    if (kCrashHandlers && app.data_dir() != ":memory:")
        app.analytics_platform().install_crash_handlers();
    kvx3::ScenarioRunner runner(app, std::cout, std::cerr);
    return runner.run(*in, source);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kvx3::ParseResult parsed = kvx3::parse_command_line(args);
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
        return kvx3::kUsageStatus;
    }
    const kvx3::CommandLine& cl = parsed.command_line;
    switch (cl.action) {
        case kvx3::CommandLine::Action::Help:
            std::cout << kvx3::usage_text();
            return 0;
        case kvx3::CommandLine::Action::Version:
            std::cout << "kvx3 " << kvx3::version_string() << '\n';
            return 0;
        case kvx3::CommandLine::Action::Run:
            break;
    }
    if (std::string line; !kvx3::check_asset_tree(cl.app, line)) {
        std::cerr << line << '\n';
        return kvx3::kUsageStatus;
    }
    if (cl.headless) return run_script(cl, cl.script);
    return kvx3::run_windowed_game(cl, std::cout, std::cerr, kCrashHandlers);
}
