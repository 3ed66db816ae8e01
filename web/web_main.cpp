// kvx3 in a web page: the game on the page's canvas, its frames run by the browser; or, for
// `index.html?script=FILE`, the scenario runner as `--headless --script` runs it, its lines on
// the console, ending with "KVX3 DONE <status>". The page passes the command line.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game_app.h"
#include "options.h"
#include "scenario_runner.h"
#include "windowed_game.h"

namespace {

int run_script(const kvx3::CommandLine& cl) {
    std::ifstream file(cl.script);
    if (!file) {
        std::cerr << "kvx3: cannot open script " << cl.script << ": " << std::strerror(errno)
                  << '\n';
        return kvx3::kUsageStatus;
    }
    kvx3::GameApp app(cl.app);
    kvx3::ScenarioRunner runner(app, std::cout, std::cerr);
    return runner.run(file, cl.script);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kvx3::ParseResult parsed = kvx3::parse_command_line(args);
    int status = kvx3::kUsageStatus;
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
    } else if (parsed.command_line.headless) {
        status = run_script(parsed.command_line);
    } else {
        // Returns at once: the page goes on calling the game's frames.
        status = kvx3::run_windowed_game(parsed.command_line, std::cout, std::cerr);
        if (status == 0) return 0;
    }
    std::cout << "KVX3 DONE " << status << std::endl;
    return status;
}
