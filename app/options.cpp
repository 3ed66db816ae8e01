/*
 * Turns the argument words into a CommandLine or one error line, in a single pass from left to
 * right. Each word is split into a name and an optional inline value, and an option that needs a
 * value may take the next word instead. The first bad word ends the pass; what was parsed before
 * it stays in the result beside the error, so callers test ok() first. Numbers go through helpers
 * that accept a text only when the whole of it is a number. The rule that ties two options
 * together, a headless run needing a script, waits until the loop is done.
 */
#include "options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace kvx3 {

namespace {

constexpr const char* kSeeHelp = " (see --help)";

template <class T>
bool parse_whole(std::string_view text, T& out) {
    // The empty test must come first, since front() needs a character. from_chars would take a
    // leading minus for a signed T, so signs are refused here for every type.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    // from_chars stops at the first character it can't use: "60fps" would give 60, and only the
    // comparison of r.ptr with the end refuses it. A number too large for T comes back as an error
    // in r.ec.
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parse_in_range(std::string_view text, int lo, int hi, int& out) {
    // Parsed into a local, so out keeps its old value when the text is bad or out of range.
    int v = 0;
    if (!parse_whole(text, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "1280x720": two positive sizes with an x between.
bool parse_screen(std::string_view text, int& w, int& h) {
    // Splits at the first x only: in "1280x720x2" the height text is "720x2", which parse_whole
    // refuses. A missing side, as in "x720", is refused as empty.
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parse_in_range(text.substr(0, x), 1, 16384, w) &&
           parse_in_range(text.substr(x + 1), 1, 16384, h);
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine& cl = result.command_line;
    // Returns a copy of the result with the error set, so any branch can end the parse with
    // `return fail(...)`.
    auto fail = [&](std::string line) {
        result.error = "kvx3: " + std::move(line);
        return result;
    };

    // A repeated option overwrites the earlier one: "--seed 1 --seed 2" leaves 2. Help and version
    // don't stop the loop, so a bad word after them is still an error.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // "--name=value" and "--name value" are the same.
        std::string_view name = arg;
        std::string value;
        bool has_inline_value = false;
        if (arg.starts_with("--")) {
            // Only the first = splits, so "--script=a=b.txt" has the value "a=b.txt".
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = std::string(arg.substr(eq + 1));
                has_inline_value = true;
            }
        }
        // Moves i past the word it takes, so the loop won't read it again as an option. That word
        // is taken whatever it looks like, which is how "--script -" works.
        auto take_value = [&]() -> bool {
            if (has_inline_value) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto flag_only = [&]() { return !has_inline_value; };
        const std::string opt(name);

        if (name == "--help" || name == "-h") {
            if (!flag_only()) return fail(opt + " takes no value" + kSeeHelp);
            cl.action = CommandLine::Action::Help;
        } else if (name == "--version") {
            if (!flag_only()) return fail(opt + " takes no value" + kSeeHelp);
            cl.action = CommandLine::Action::Version;
        } else if (name == "--headless") {
            if (!flag_only()) return fail(opt + " takes no value" + kSeeHelp);
            cl.headless = true;
        } else if (name == "--script" || name == "--data-dir" || name == "--remote-config" ||
                   name == "--assets" || name == "--seed" || name == "--fps" ||
                   name == "--screen") {
            // The empty test catches "--seed=", where an inline value is present but has no text.
            if (!take_value() || value.empty())
                return fail("option " + opt + " needs a value" + kSeeHelp);
            if (name == "--script") {
                cl.script = value;
            } else if (name == "--data-dir") {
                cl.app.data_dir = value;
            } else if (name == "--remote-config") {
                cl.app.remote_config = value;
            } else if (name == "--assets") {
                cl.app.assets_dir = value;
            } else if (name == "--seed") {
                if (!parse_whole(value, cl.app.seed))
                    return fail("bad number for --seed: " + value + kSeeHelp);
            } else if (name == "--fps") {
                if (!parse_in_range(value, 1, 1000, cl.app.fps))
                    return fail("bad number for --fps: " + value + " (1 to 1000)");
            } else if (!parse_screen(value, cl.app.screen_width, cl.app.screen_height)) {
                return fail("bad size for --screen: " + value + " (WxH, e.g. 1280x720)");
            }
        } else if (arg.starts_with("-") && arg != "-") {
            return fail("unknown option " + opt + kSeeHelp);
        } else {
            return fail("unexpected argument " + std::string(arg) + kSeeHelp);
        }
    }

    // Checked after the loop so the two options may come in either order, and only for Run, so
    // "--headless --help" still prints the help. The std::string is needed because two character
    // pointers can't be added.
    if (cl.action == CommandLine::Action::Run && cl.headless && cl.script.empty())
        return fail("--headless needs --script FILE or --script -" + std::string(kSeeHelp));
    return result;
}

// The defaults and option names are plain text here and don't follow a change in AppOptions or in
// the parser.
std::string usage_text() {
    return "usage: kvx3 [options]\n"
           "\n"
           "Without --headless the game opens its window (F1 developer overlay, F5 reload\n"
           "the scene from its files, F11 fullscreen); with --script as well, the scenario\n"
           "runs in the window.\n"
           "\n"
           "  --headless            run with no window, driven by --script\n"
           "  --script FILE|-       scenario to run (- reads standard input)\n"
           "  --data-dir DIR        data folder (default $XDG_DATA_HOME/kvx3 or\n"
           "                        ~/.local/share/kvx3); :memory: keeps nothing\n"
           "  --seed N              seed of the random source (default 0)\n"
           "  --fps N               frames per second of the fixed frame length (default 60)\n"
           "  --screen WxH          virtual screen size in pixels (default 1280x720)\n"
           "  --remote-config FILE  remote configuration values to serve\n"
           "  --assets DIR          asset tree to read levels, strings, sounds and pictures\n"
           "                        from (default: the built-in one)\n"
           "  --help                this text\n"
           "  --version             the game's version\n"
           "\n"
           "Exit status: 0 done, 1 a scenario expectation failed, 2 bad command line or script.\n";
}

}  // namespace kvx3
