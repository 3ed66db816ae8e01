#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_dump.h"
#include "scenario_parser.h"

namespace kvx {
class Object;
}

namespace kvx3 {

class GameApp;

// Runs a scenario against a GameApp: one command a line (the command table is in
// scenario_runner.cpp and the README). Output (`dump`, `summary`, `say`) goes to `out`; errors and
// failed expectations go to `err` as "file:line: message".
//
// Exit status: 2 at once for a script that cannot go on (unknown command, bad arguments, a `call`
// or `press` target that does not exist); otherwise the run goes to the end and gives 1 when any
// `expect` failed, else 0.
class ScenarioRunner {
public:
    enum Status { Ok = 0, Failed = 1, Error = 2 };

    ScenarioRunner(GameApp& app, std::ostream& out, std::ostream& err);

    // Runs every line of `in`; `source` names it in messages (the file name, or "stdin").
    int run(std::istream& in, std::string_view source);
    int run_text(std::string_view text, std::string_view source = "script");

    // How `screenshot PATH` takes the picture of the current frame: writes the PNG, or gives
    // false with the reason. Without one the frame is drawn offscreen (headless runs).
    using ScreenshotTaker = std::function<bool(const std::string& path, std::string& error)>;
    void set_screenshot_taker(ScreenshotTaker taker) { screenshot_ = std::move(taker); }

    int failures() const { return failures_; }
    const Observed& observed() const { return seen_; }

private:
    using Args = std::vector<Word>;
    using Handler = Status (*)(ScenarioRunner&, const Args&);
    // An entry of the command table (and of the `expect` table): name, argument counts, usage.
    struct Command {
        std::string_view name;
        size_t min_args;
        size_t max_args;
        std::string_view usage;
        Handler run;
    };
    static const Command* find_command(std::string_view name);
    static const Command* find_expectation(std::string_view name);  // scenario_expect.cpp
    Status run_entry(const Command& c, const Args& args, std::string_view prefix);

    Status execute(const Args& words);
    // Reports the script error at the current line and gives Error.
    Status error(const std::string& message);
    // Reports a failed expectation at the current line; the run goes on.
    Status fail(const std::string& message);
    void warn(const std::string& message);
    // Moves what the services recorded since the last call into the window.
    void collect();

    // `@name` (or `@player`, the active object tagged "Player"); false with an error for a word
    // without the @.
    bool object_word(const Word& word, std::string& name) const;
    kvx::Object* find_object(const std::string& name) const;

    // Commands.
    Status cmd_start(const Args& a);
    Status cmd_load(const Args& a);
    Status cmd_frames(const Args& a);
    Status cmd_seconds(const Args& a);
    Status cmd_call(const Args& a);
    Status cmd_press(const Args& a);
    Status cmd_teleport(const Args& a);
    Status cmd_touch(const Args& a);
    Status cmd_remote(const Args& a);
    Status cmd_fetch(const Args& a);
    Status cmd_gs(const Args& a);
    Status cmd_net(const Args& a);
    Status cmd_ads(const Args& a);
    Status cmd_clock(const Args& a);
    Status cmd_joystick(const Args& a);
    Status cmd_swipe_to(const Args& a);
    Status cmd_teleport_to(const Args& a);
    Status cmd_tap(const Args& a);
    Status cmd_key(const Args& a);
    Status cmd_store(const Args& a);
    Status cmd_dump(const Args& a);
    Status cmd_summary(const Args& a);
    Status cmd_mark(const Args& a);
    Status cmd_say(const Args& a);
    Status cmd_analytics(const Args& a);
    Status cmd_screenshot(const Args& a);
    Status cmd_expect(const Args& a);  // scenario_expect.cpp

    // Expectations (scenario_expect.cpp).
    Status expect_flag(const Args& a);
    Status expect_store(const Args& a);
    Status expect_event(const Args& a, bool present);
    Status expect_events(const Args& a);
    Status expect_active(const Args& a, bool in_hierarchy);
    Status expect_exists(const Args& a);
    Status expect_text(const Args& a);
    Status expect_scene(const Args& a);
    Status expect_time_scale(const Args& a);
    Status expect_sound(const Args& a);
    Status expect_sound_count(const Args& a);
    Status expect_log(const Args& a, bool present);
    Status expect_counter(const Args& a, std::string_view which);
    Status expect_reward(const Args& a);
    Status expect_quit(const Args& a);

    GameApp& app_;
    std::ostream& out_;
    std::ostream& err_;
    std::string source_ = "script";
    int line_ = 0;
    int failures_ = 0;
    Observed seen_;
    ScreenshotTaker screenshot_;
};

}  // namespace kvx3
