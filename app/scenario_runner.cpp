/*
 * Plays a script against the app, one line at a time. `run` splits a line into words, `execute`
 * looks the first one up in the command table, and `run_entry` checks the argument count before
 * the handler sees the rest. After each command `collect` moves new analytics events, sounds and
 * log lines into `seen_`, the window that `dump`, `summary` and `mark` read or empty. A handler
 * that returns Error ends the run, while failed expectations are merely counted and decide the
 * exit status at the end.
 */
#include "scenario_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "game_app.h"
#include "hub_view.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/ray.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/swipe_input.h"
#include "platform/ui/toggle.h"
#include "services/skyvane_init_bfr.h"
#include "windowed_game.h"

namespace kvx3 {

namespace {

// A whole decimal int, optionally negative.
bool parse_int(std::string_view s, int& out) {
    // `from_chars` does not take a leading plus, so it is dropped first: "+30" gives 30. What
    // follows may still carry a minus, so "+-5" gives -5.
    if (s.starts_with('+')) s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The pointer check refuses trailing characters, such as "12x", and the error code refuses
    // values outside the range of int.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The whole word must be a number: `end` stops short of the end for "1.5s". "nan", "inf" and an
// overflowing "1e999" do convert, so the finite check has to turn them away; the range comparisons
// in the commands rely on that.
bool parse_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Gives the kind with its article, ready for the messages of `cmd_call`, as in "needs an int
// argument" or "is not a float".
const char* kind_name(kvx::ArgKind kind) {
    switch (kind) {
        case kvx::ArgKind::None:
            return "no";
        case kvx::ArgKind::Int:
            return "an int";
        case kvx::ArgKind::Float:
            return "a float";
        case kvx::ArgKind::Bool:
            return "a bool";
        case kvx::ArgKind::String:
            return "a string";
    }
    return "an unknown";
}

// Frames a `load` may take before the runner gives up (the engine needs a handful).
constexpr int kMaxLoadFrames = 600;
// One command runs at most this many frames (a day of play at 60 frames a second).
constexpr int kMaxFrames = 60 * 60 * 60 * 24;

}  // namespace

// Keeps references to the app and both streams, so they must outlive the runner.
ScenarioRunner::ScenarioRunner(GameApp& app, std::ostream& out, std::ostream& err)
    : app_(app), out_(out), err_(err) {}

// The command table.
const ScenarioRunner::Command* ScenarioRunner::find_command(std::string_view name) {
    using R = ScenarioRunner;
    // An entry holds the name, the fewest and most words after the name, the usage text and the
    // handler. SIZE_MAX means no upper limit. The counts are what allows handlers to index their
    // arguments without a check, so widen them together with the handler. The table is static, so
    // the pointer returned stays valid.
    static const Command table[] = {
        {"start", 0, 0, "start", [](R& r, const Args& a) { return r.cmd_start(a); }},
        {"load", 1, 1, "load N", [](R& r, const Args& a) { return r.cmd_load(a); }},
        {"frames", 1, 1, "frames N", [](R& r, const Args& a) { return r.cmd_frames(a); }},
        {"seconds", 1, 1, "seconds S", [](R& r, const Args& a) { return r.cmd_seconds(a); }},
        {"call", 2, 3, "call TARGET OP [ARG]", [](R& r, const Args& a) { return r.cmd_call(a); }},
        {"press", 1, 1, "press @object", [](R& r, const Args& a) { return r.cmd_press(a); }},
        {"key", 1, 1, "key back", [](R& r, const Args& a) { return r.cmd_key(a); }},
        {"touch", 4, 4, "touch begin|move|end ID X Y",
         [](R& r, const Args& a) { return r.cmd_touch(a); }},
        {"joystick", 2, 2, "joystick X Y", [](R& r, const Args& a) { return r.cmd_joystick(a); }},
        {"swipe-to", 2, 2, "swipe-to TARGET N",
         [](R& r, const Args& a) { return r.cmd_swipe_to(a); }},
        {"teleport", 4, 4, "teleport @object X Y Z",
         [](R& r, const Args& a) { return r.cmd_teleport(a); }},
        {"teleport-to", 2, 2, "teleport-to @object @target",
         [](R& r, const Args& a) { return r.cmd_teleport_to(a); }},
        {"tap", 1, 1, "tap @object", [](R& r, const Args& a) { return r.cmd_tap(a); }},
        {"store", 2, 3, "store set-int K N | set-string K \"V\" | delete K",
         [](R& r, const Args& a) { return r.cmd_store(a); }},
        {"dump", 0, 1, "dump [@object]", [](R& r, const Args& a) { return r.cmd_dump(a); }},
        {"summary", 0, 1, "summary [@object]",
         [](R& r, const Args& a) { return r.cmd_summary(a); }},
        {"mark", 0, 0, "mark", [](R& r, const Args& a) { return r.cmd_mark(a); }},
        {"say", 0, SIZE_MAX, "say \"TEXT\"", [](R& r, const Args& a) { return r.cmd_say(a); }},
        {"remote", 2, 2, "remote KEY true|false",
         [](R& r, const Args& a) { return r.cmd_remote(a); }},
        {"fetch", 1, 1, "fetch success|failure|throttled|pending",
         [](R& r, const Args& a) { return r.cmd_fetch(a); }},
        {"gs", 2, 2, "gs signin ok|fail", [](R& r, const Args& a) { return r.cmd_gs(a); }},
        {"net", 1, 1, "net none|carrier|lan", [](R& r, const Args& a) { return r.cmd_net(a); }},
        {"ads", 1, 2, "ads rewarded|interstitial on|off | ads finish rewarded|closed|failed | ads close",
         [](R& r, const Args& a) { return r.cmd_ads(a); }},
        {"clock", 1, 1, "clock +MINUTES", [](R& r, const Args& a) { return r.cmd_clock(a); }},
        {"analytics", 1, 1, "analytics ready|unavailable",
         [](R& r, const Args& a) { return r.cmd_analytics(a); }},
        {"screenshot", 1, 1, "screenshot PATH",
         [](R& r, const Args& a) { return r.cmd_screenshot(a); }},
        {"expect", 1, SIZE_MAX, "expect WHAT ...",
         [](R& r, const Args& a) { return r.cmd_expect(a); }},
    };
    for (const auto& c : table)
        if (c.name == name) return &c;
    // Null means an unknown name; `execute` turns it into a script error.
    return nullptr;
}

// Starts the line count and the source name afresh, but `failures_` and `seen_` carry over, so a
// second run on the same runner still returns 1 if an expectation failed in the first.
int ScenarioRunner::run(std::istream& in, std::string_view source) {
    source_ = std::string(source);
    line_ = 0;
    std::string text;
    std::vector<Word> words;
    while (std::getline(in, text)) {
        // Counted before the line is split, so blank lines and comment lines count too and
        // messages give the line number an editor shows.
        ++line_;
        std::string why;
        if (!split_words(text, words, why)) return error(why);
        // `execute` reads the first word unconditionally, so a blank or comment line must stop
        // here.
        if (words.empty()) continue;
        Status s = execute(words);
        // Comes before the error check so that what a failing command caused is still in the
        // window, and after each command so that the next line finds it there.
        collect();
        if (s == Error) return Error;
    }
    return failures_ > 0 ? Failed : Ok;
}

int ScenarioRunner::run_text(std::string_view text, std::string_view source) {
    // The stream needs a string of its own; the view may point at text without a terminating null.
    std::istringstream in{std::string(text)};
    return run(in, source);
}

ScenarioRunner::Status ScenarioRunner::execute(const Args& words) {
    const Command* c = find_command(words[0].text);
    // A quoted command name is refused even when its text matches: `"start"` is a string, not the
    // command.
    if (!c || words[0].quoted) return error("unknown command \"" + words[0].text + "\"");
    // The handlers get the words without the command name, so `a[0]` is the first argument.
    return run_entry(*c, Args(words.begin() + 1, words.end()), "");
}

// The prefix goes before both the name and the usage, so a table of subcommands can show the full
// form. With an empty prefix, `load` without a number reports "load: wrong number of arguments
// (usage: load N)".
ScenarioRunner::Status ScenarioRunner::run_entry(const Command& c, const Args& args,
                                                 std::string_view prefix) {
    if (args.size() < c.min_args || args.size() > c.max_args)
        return error(std::string(prefix) + std::string(c.name) +
                     ": wrong number of arguments (usage: " + std::string(prefix) +
                     std::string(c.usage) + ")");
    return c.run(*this, args);
}

// Leaves `failures_` alone: the returned Error itself ends the run with status 2.
ScenarioRunner::Status ScenarioRunner::error(const std::string& message) {
    err_ << source_ << ':' << line_ << ": " << message << '\n';
    err_.flush();
    return Error;
}

// Returns Ok although something failed, because the loop in `run` stops at Error. The count alone
// turns the exit status into 1.
ScenarioRunner::Status ScenarioRunner::fail(const std::string& message) {
    err_ << source_ << ':' << line_ << ": " << message << '\n';
    err_.flush();
    ++failures_;
    return Ok;
}

// Changes neither the count nor the status, so a run with nothing but warnings still ends with 0.
void ScenarioRunner::warn(const std::string& message) {
    err_ << source_ << ':' << line_ << ": warning: " << message << '\n';
}

// Appends to the window and never clears it, so entries pile up over several commands until
// `dump`, `summary` or `mark` empties it. Sounds are stored under the name
// `sound_operation_for_file` gives for the file, and log lines lose their level.
void ScenarioRunner::collect() {
    for (auto& e : app_.analytics().take_new()) seen_.events.push_back(std::move(e));
    for (const auto& file : app_.take_sample_plays())
        seen_.sounds.push_back(sound_operation_for_file(file));
    for (auto& l : app_.engine().log().take_new()) seen_.log.push_back(std::move(l.text));
}

bool ScenarioRunner::object_word(const Word& word, std::string& name) const {
    // A lone `@` names nothing and is refused. The quoted flag is ignored on purpose of the form
    // `@"Two words"`, which the parser joins into the single word `@Two words`.
    if (!word.text.starts_with('@') || word.text.size() < 2) return false;
    name = word.text.substr(1);
    return true;
}

kvx::Object* ScenarioRunner::find_object(const std::string& name) const {
    // The word `@player` goes by tag, so an object whose actual name is "player" cannot be reached
    // through it. Either lookup may give null, which the callers must handle.
    if (name == "player") return app_.engine().find_with_tag("Player");
    return app_.engine().find_object(name);
}

// --- Commands ------------------------------------------------------------------------------------

ScenarioRunner::Status ScenarioRunner::cmd_start(const Args&) {
    app_.start();
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_load(const Args& a) {
    int index = 0;
    if (!parse_int(a[0].text, index)) return error("load: bad scene index \"" + a[0].text + "\"");
    kvx::Engine& engine = app_.engine();
    // Remembers how long the log was, so that the search below sees the lines this load added and
    // not an older error.
    const size_t logged = engine.log().lines().size();
    auto op = engine.load_async(index);
    if (!op) {
        // A refused load has two causes, told apart here: the index is unknown, or the scene is
        // known but could not be entered.
        if (!engine.scenes().find(index))
            return error("load: no scene with build index " + a[0].text);
        // The scene exists but what it is built from failed its check: the first error says why
        // (a level file's "FILE:LINE: problem").
        const auto& lines = engine.log().lines();
        // The lower bound is capped at the current size in case the log has become shorter in the
        // meantime.
        for (size_t i = std::min(logged, lines.size()); i < lines.size(); ++i)
            if (lines[i].level == kvx::Log::Level::Error)
                return error("load: scene " + a[0].text + " cannot be entered: " + lines[i].text);
        return error("load: scene " + a[0].text + " cannot be entered");
    }
    // The load advances with the frames of the app, so they are run here until it is done. The
    // next command therefore starts in the new scene.
    for (int i = 0; i < kMaxLoadFrames && !op->done; ++i) app_.frame();
    // Being done is not enough: another load may have won in the meantime, so the active scene
    // must also be the one asked for.
    if (!op->done || engine.active_scene_index() != index)
        return error("load: scene " + a[0].text +
                     " did not become active (another load replaced it)");
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_frames(const Args& a) {
    int n = 0;
    // Zero is accepted and runs nothing; the upper limit is 60 * 60 * 60 * 24 = 5184000 frames.
    if (!parse_int(a[0].text, n) || n < 0 || n > kMaxFrames)
        return error("frames: bad frame count \"" + a[0].text + "\"");
    app_.frames(n);
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_seconds(const Args& a) {
    double s = 0;
    if (!parse_double(a[0].text, s) || s < 0)
        return error("seconds: bad duration \"" + a[0].text + "\"");
    // Compared as a floating-point product, before anything is turned into a frame count, so a
    // huge duration cannot overflow an int. At 60 frames a second 86400 seconds just pass and
    // 86401 are refused.
    if (s * app_.options().fps > kMaxFrames)
        return error("seconds: " + a[0].text + " is too long a run");
    app_.seconds(s);
    return Ok;
}

// TARGET is either `@object`, where the operation is sent as a message to the object, or a class
// name, where one live behaviour is found and invoked directly. Both forms check the argument
// first, so a bad one ends the run before the operation starts.
ScenarioRunner::Status ScenarioRunner::cmd_call(const Args& a) {
    const std::string& target = a[0].text;
    const std::string& op_name = a[1].text;
    const bool has_arg = a.size() == 3;
    // Holds the argument as text; what it must convert to depends on the operation found later.
    const kvx::OpArg raw = has_arg ? kvx::OpArg(a[2].text) : kvx::OpArg();

    // The argument must suit the operation: none for none, one that converts otherwise.
    auto check_arg = [&](const kvx::Operation& op, const std::string& who) -> std::string {
        // An empty string means the argument fits; otherwise it is the message without the "call:
        // " in front.
        if (op.kind == kvx::ArgKind::None)
            return has_arg ? who + "." + op_name + " takes no argument" : "";
        if (!has_arg) return who + "." + op_name + " needs " + kind_name(op.kind) + " argument";
        // The converted value is thrown away: this is a trial to get a clear message.
        kvx::OpArg converted;
        if (!kvx::convert_arg(raw, op.kind, converted))
            return "\"" + a[2].text + "\" is not " + kind_name(op.kind) + " (" + who + "." +
                   op_name + ")";
        return "";
    };

    std::string object_name;
    if (object_word(a[0], object_name)) {
        kvx::Object* object = find_object(object_name);
        if (!object) return error("call: no object \"" + object_name + "\"");
        // One object may carry several behaviours with this operation. The loop checks the
        // argument against each of them before the message goes out, so none has run when one
        // refuses it.
        bool found = false;
        for (const auto& c : object->components()) {
            auto* b = dynamic_cast<kvx::Behaviour*>(c.get());
            // Skips components that are not behaviours, behaviours no longer alive and those
            // without an operation table.
            if (!b || !b->alive() || !b->operations()) continue;
            const kvx::Operation* op = b->operations()->find(op_name);
            if (!op) continue;
            found = true;
            std::string why = check_arg(*op, std::string(b->class_name()));
            if (!why.empty()) return error("call: " + why);
        }
        if (!found)
            return error("call: no behaviour of \"" + object_name + "\" has operation \"" +
                         op_name + "\"");
        // Passes the argument on unconverted, because each receiver was checked against its own
        // kind.
        app_.engine().send_message(*object, op_name, raw, kvx::Receiver::Required);
        return Ok;
    }

    kvx::Behaviour* b = app_.engine().find_behaviour(target);
    if (!b) return error("call: no live behaviour of class \"" + target + "\"");
    const kvx::Operation* op = b->operations() ? b->operations()->find(op_name) : nullptr;
    if (!op) return error("call: " + target + " has no operation \"" + op_name + "\"");
    std::string why = check_arg(*op, target);
    if (!why.empty()) return error("call: " + why);
    kvx::OpArg converted;
    // The result needs no check: for an operation that takes an argument, `check_arg` has already
    // made the same conversion succeed.
    kvx::convert_arg(raw, op->kind, converted);
    op->invoke(*b, converted);
    return Ok;
}

// A PNG of the current frame: the window's last frame, or (headless) the frame drawn offscreen.
ScenarioRunner::Status ScenarioRunner::cmd_screenshot(const Args& a) {
    std::string why;
    // Whichever of the two takes the picture fills `why` when it fails.
    const bool written = screenshot_ ? screenshot_(a[0].text, why)
                                     : write_offscreen_screenshot(app_, a[0].text, why);
    if (!written) return error("screenshot: " + why);
    return Ok;
}

// Raw touch events, seen from the next frame on.
ScenarioRunner::Status ScenarioRunner::cmd_touch(const Args& a) {
    kvx::TouchPhase phase;
    if (a[0].text == "begin")
        phase = kvx::TouchPhase::Began;
    else if (a[0].text == "move")
        phase = kvx::TouchPhase::Moved;
    else if (a[0].text == "end")
        phase = kvx::TouchPhase::Ended;
    else
        return error("touch: expected begin, move or end, got \"" + a[0].text + "\"");
    int id = 0;
    double x = 0, y = 0;
    if (!parse_int(a[1].text, id)) return error("touch: bad finger id \"" + a[1].text + "\"");
    if (!parse_double(a[2].text, x) || !parse_double(a[3].text, y))
        return error("touch: expected pixel coordinates X Y");
    if (!app_.engine().input().queue_touch(id, phase, static_cast<float>(x), static_cast<float>(y)))
        return error("touch: finger " + std::to_string(id) + " is not down");
    return Ok;
}

// Holds the "Movement" stick at a deflection until changed; `joystick 0 0` lets go.
ScenarioRunner::Status ScenarioRunner::cmd_joystick(const Args& a) {
    double x = 0, y = 0;
    // Both ends of the range are allowed. A NaN would slip through these comparisons, but
    // `parse_double` has already refused it.
    if (!parse_double(a[0].text, x) || !parse_double(a[1].text, y) || x < -1 || x > 1 || y < -1 ||
        y > 1)
        return error("joystick: expected X Y between -1 and 1");
    // The centre removes the override instead of setting one of zero, so the stick is no longer
    // held by the script.
    if (x == 0 && y == 0)
        app_.engine().input().clear_joystick_override("Movement");
    else
        app_.engine().input().set_joystick_override("Movement",
                                                    {static_cast<float>(x), static_cast<float>(y)});
    return Ok;
}

// Settles the swipe input of TARGET (a class name or @object) on page N, as a completed swipe.
ScenarioRunner::Status ScenarioRunner::cmd_swipe_to(const Args& a) {
    // Both forms of TARGET end in an object, and the swipe input is looked up from there.
    kvx::Object* object = nullptr;
    std::string name;
    if (object_word(a[0], name)) {
        object = find_object(name);
        if (!object) return error("swipe-to: no object \"" + name + "\"");
    } else if (kvx::Behaviour* b = app_.engine().find_behaviour(a[0].text)) {
        object = &b->object();
    } else {
        return error("swipe-to: no behaviour or object \"" + a[0].text + "\"");
    }
    int page = 0;
    if (!parse_int(a[1].text, page)) return error("swipe-to: bad page \"" + a[1].text + "\"");
    kvx::SwipeInput* swipe = kvx::find_swipe_input(*object);
    if (!swipe) return error("swipe-to: \"" + object->name() + "\" has no swipe input");
    // `set_page` decides whether the page exists; the message shows the larger of the two axis
    // limits, so a maximum of 3 across and 0 down reads "outside 0..3".
    if (!swipe->set_page(page))
        return error(
            "swipe-to: page " + std::to_string(page) + " outside 0.." +
            std::to_string(static_cast<int>(std::max(swipe->maxValue.x, swipe->maxValue.y))));
    return Ok;
}

// Moves the object (and with it its character mover); the next physics step reports the
// trigger volumes it entered and left.
ScenarioRunner::Status ScenarioRunner::cmd_teleport(const Args& a) {
    std::string name;
    if (!object_word(a[0], name))
        return error("teleport: expected @object, got \"" + a[0].text + "\"");
    kvx::Object* object = find_object(name);
    if (!object) return error("teleport: no object \"" + name + "\"");
    // The three numbers are parsed before the object moves, so `teleport @player 1 2 x` leaves it
    // where it was. They sit at `a[1]` to `a[3]`, after the object.
    double xyz[3];
    for (int i = 0; i < 3; ++i)
        if (!parse_double(a[static_cast<size_t>(i) + 1].text, xyz[i]))
            return error("teleport: expected a number, got \"" +
                         a[static_cast<size_t>(i) + 1].text + "\"");
    object->set_position(
        {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])});
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_teleport_to(const Args& a) {
    std::string name, target_name;
    if (!object_word(a[0], name) || !object_word(a[1], target_name))
        return error("teleport-to: expected @object @target");
    kvx::Object* object = find_object(name);
    if (!object) return error("teleport-to: no object \"" + name + "\"");
    kvx::Object* target = find_object(target_name);
    if (!target) return error("teleport-to: no object \"" + target_name + "\"");
    // Takes over the position alone; the object keeps its own rotation.
    object->set_position(target->position());
    return Ok;
}

// A finger that lands on the object as the main camera shows it (on its collider's centre
// where it has one) and lifts in the next frame.
ScenarioRunner::Status ScenarioRunner::cmd_tap(const Args& a) {
    std::string name;
    if (!object_word(a[0], name)) return error("tap: expected @object, got \"" + a[0].text + "\"");
    // The finger id that `tap` reserves for itself; a script that holds finger 7 down with `touch`
    // gets in its way.
    constexpr int kFinger = 7;
    kvx::Input& input = app_.engine().input();
    // Queues the touch and its release at the same point. When the first is refused, the second is
    // not queued.
    auto land = [&](kvx::Vec2 at) -> Status {
        if (!input.queue_touch(kFinger, kvx::TouchPhase::Began, at.x, at.y) ||
            !input.queue_touch(kFinger, kvx::TouchPhase::Ended, at.x, at.y))
            return error("tap: finger " + std::to_string(kFinger) + " is already down");
        return Ok;
    };
    // A button of the service panel in front is where the finger goes.
    if (std::optional<kvx::Vec2> at = app_.panels().button_point(name)) return land(*at);
    // Reached when the panel in front has no button of this name. The panel comes first because
    // its buttons are looked up by name there, with no need for a scene object.
    kvx::Object* object = find_object(name);
    if (!object) return error("tap: no object \"" + name + "\"");
    // An interface element: the centre of its rectangle, where it is drawn. Whatever is in
    // front of it there gets the finger.
    if (const auto* rt = object->get<kvx::RectTransform>(); rt && rt->canvas()) {
        // A hidden element is refused, since a finger at its place would land on whatever else is
        // there.
        if (!object->active_in_hierarchy())
            return error("tap: \"" + name + "\" is not on the screen");
        return land(rt->screen_rect().center());
    }
    kvx::Camera* camera = kvx::main_camera(app_.engine());
    if (!camera) return error("tap: the scene has no main camera");
    kvx::Vec3 point = object->position();
    // The collider's centre is given in the object's own space, so it is scaled, then rotated,
    // then added to the position. With centre (0, 1, 0), scale 2, no rotation and position (5, 0,
    // 0) the finger aims at (5, 2, 0).
    if (const kvx::Collider* c = object->get<kvx::Collider>())
        point = object->position() + object->rotation() * (c->center * kvx::lossy_scale(*object));
    const std::optional<kvx::Vec2> at = kvx::world_to_screen(*camera, point);
    const kvx::Engine& e = app_.engine();
    // No screen point, or one outside the screen, is an error: a tap there could not reach the
    // object. Points exactly on the border still count as inside.
    if (!at || at->x < 0.0f || at->y < 0.0f || at->x > static_cast<float>(e.screen_width) ||
        at->y > static_cast<float>(e.screen_height))
        return error("tap: \"" + name + "\" is not on the screen");
    return land(*at);
}

// Works on the button or toggle directly, without a touch, so what lies in front of it does not
// matter. Use `tap` to go through the input as a finger does.
ScenarioRunner::Status ScenarioRunner::cmd_press(const Args& a) {
    std::string name;
    if (!object_word(a[0], name))
        return error("press: expected @object, got \"" + a[0].text + "\"");
    kvx::Object* object = find_object(name);
    if (!object) return error("press: no object \"" + name + "\"");
    auto* button = object->get<kvx::Button>();
    if (!button) {
        // A tap on a toggle flips it.
        if (auto* toggle = object->get<kvx::Toggle>()) {
            // Checked here because the toggle is flipped through its setter; for a button `click`
            // reports by its result whether it could be clicked. Either way the script gets a
            // warning and goes on.
            if (!toggle->interactable || !object->active_in_hierarchy()) {
                warn("\"" + name +
                     "\" is not clickable (hidden or not interactable); nothing happened");
                return Ok;
            }
            toggle->set_is_on(!toggle->is_on());
            return Ok;
        }
        return error("press: \"" + name + "\" has no button or toggle");
    }
    if (!button->click())
        warn("\"" + name + "\" is not clickable (hidden or not interactable); nothing happened");
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_key(const Args& a) {
    if (a[0].text != "back")
        return error("key: unknown key \"" + a[0].text + "\" (usage: key back)");
    app_.engine().input().queue_back_key();
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_store(const Args& a) {
    const std::string& what = a[0].text;
    kvx::Store& store = app_.store();
    // The table lets two or three words through, but the right number depends on the action, so
    // each branch tests its own. `store delete K x` matches none of them and gets the usage.
    if (what == "set-int" && a.size() == 3) {
        int v = 0;
        if (!parse_int(a[2].text, v))
            return error("store set-int: \"" + a[2].text + "\" is not a 32-bit int");
        store.set_int(a[1].text, v);
    } else if (what == "set-string" && a.size() == 3) {
        // The text is stored as it stands, quoted or not: `store set-string K 5` stores the string
        // "5".
        store.set_string(a[1].text, a[2].text);
    } else if (what == "delete" && a.size() == 2) {
        store.delete_key(a[1].text);
    } else {
        return error("store: usage: store set-int K N | store set-string K \"V\" | store delete K");
    }
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_dump(const Args& a) {
    // `run` collects after each command, so this picks up what the app recorded outside of one,
    // for example between two runs.
    collect();
    if (a.empty()) {
        out_ << dump_line(app_.engine(), &app_.store(), seen_) << '\n';
        // A full dump closes the window, so the next one starts from here. The dump of a single
        // object leaves the window as it is.
        seen_.clear();
        return Ok;
    }
    std::string name;
    if (!object_word(a[0], name)) return error("dump: expected @object, got \"" + a[0].text + "\"");
    // A missing object is no script error here: the null goes on to `dump_object_line`. The label
    // keeps its `@` for the player, who was found by tag and not by name.
    out_ << dump_object_line(a[0].text == "@player" ? "@player" : name, find_object(name)) << '\n';
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_summary(const Args& a) {
    collect();
    if (!a.empty()) {
        std::string name;
        if (!object_word(a[0], name))
            return error("summary: expected @object, got \"" + a[0].text + "\"");
        out_ << summary_object_line(a[0].text == "@player" ? "@player" : name, find_object(name))
             << '\n';
        return Ok;
    }
    out_ << summary_line(app_.engine(), seen_) << '\n';
    // `summary` and `dump` share one window, so whichever runs first takes its contents away from
    // the other.
    seen_.clear();
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_mark(const Args&) {
    // Collecting before clearing matters: anything still waiting in the services would otherwise
    // turn up in the new window at the next collect.
    collect();
    seen_.clear();
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::cmd_say(const Args& a) {
    std::string line;
    // Joins the words with single spaces, so `say a   b` prints "a b" while a quoted text keeps
    // its spacing. Without words an empty line is printed.
    for (const auto& w : a) line += (line.empty() ? "" : " ") + w.text;
    out_ << line << '\n';
    return Ok;
}

// `ready` raises the guard as the platform does once usable; `unavailable` makes the platform's
// next dependency check fail (give it before `start`).
ScenarioRunner::Status ScenarioRunner::cmd_analytics(const Args& a) {
    kvx::AnalyticsPlatform& platform = app_.analytics_platform();
    if (a[0].text == "ready") {
        platform.set_dependency_status(kvx::DependencyStatus::Available);
        // A static flag, not part of this app object, so it stays raised for other code in the
        // process. `unavailable` does not lower it.
        skyvane_init_bfr::isSkyvaneInit = true;
        return Ok;
    }
    if (a[0].text == "unavailable") {
        platform.set_dependency_status(kvx::DependencyStatus::UnavailableOther);
        return Ok;
    }
    return error("analytics: unknown state \"" + a[0].text +
                 "\" (usage: analytics ready|unavailable)");
}

// The value the next successful fetch serves for KEY.
ScenarioRunner::Status ScenarioRunner::cmd_remote(const Args& a) {
    // Just these two spellings pass; "True" or "1" would otherwise silently count as false in the
    // comparison below.
    if (a[1].text != "true" && a[1].text != "false")
        return error("remote: expected true or false, got \"" + a[1].text + "\"");
    app_.analytics_platform().remote_config().set_served_value(a[0].text, a[1].text == "true");
    return Ok;
}

// How the next remote-configuration fetch ends.
ScenarioRunner::Status ScenarioRunner::cmd_fetch(const Args& a) {
    auto outcome = kvx::parse_fetch_outcome(a[0].text);
    if (!outcome)
        return error("fetch: unknown outcome \"" + a[0].text +
                     "\" (success, failure, throttled, pending, cancelled, faulted)");
    // Sets the outcome for the coming fetch without starting one.
    app_.analytics_platform().remote_config().force_next_fetch(*outcome);
    return Ok;
}

// Device reachability as the game sees it.
ScenarioRunner::Status ScenarioRunner::cmd_net(const Args& a) {
    auto reach = kvx::parse_net_reach(a[0].text);
    if (!reach) return error("net: expected none, carrier or lan, got \"" + a[0].text + "\"");
    app_.reachability().set_override(*reach);
    return Ok;
}

// Fill of the ad units, or how the advertisement on screen ends.
ScenarioRunner::Status ScenarioRunner::cmd_ads(const Args& a) {
    kvx::LocalAdService& ads = app_.ads();
    // Handled first because `close` is the one form without a second word; the table allows one or
    // two, so each form checks its own count.
    if (a[0].text == "close") {
        if (a.size() != 1) return error("ads: usage: ads close");
        // The player's close button: an unfinished video asks first (tap @AdSkipYes or @AdSkipNo).
        if (!ads.tap_close())
            warn(ads.showing() == kvx::AdPanelKind::None
                     ? "no advertisement is showing; nothing happened"
                     : "the advertisement cannot be closed yet; nothing happened");
        // A close button that does nothing is a warning and not an error, as with `press`.
        return Ok;
    }
    if (a.size() != 2)
        return error("ads: expected rewarded|interstitial on|off or finish rewarded|closed|failed");
    if (a[0].text == "finish") {
        auto outcome = kvx::parse_ad_outcome(a[1].text);
        if (!outcome) return error("ads: finish rewarded|closed|failed, got \"" + a[1].text + "\"");
        ads.finish(*outcome);  // with nothing on screen the service logs it
        return Ok;
    }
    // Tested before the unit name, so that below "on" can be compared alone and the rest means
    // "off".
    if (a[1].text != "on" && a[1].text != "off")
        return error("ads: expected on or off, got \"" + a[1].text + "\"");
    if (a[0].text == "rewarded")
        ads.set_fill(kvx::AdUnit::Rewarded, a[1].text == "on");
    else if (a[0].text == "interstitial")
        ads.set_fill(kvx::AdUnit::Interstitial, a[1].text == "on");
    else
        return error("ads: expected rewarded, interstitial or finish, got \"" + a[0].text + "\"");
    return Ok;
}

// Moves the wall clock of the reward timers forward.
ScenarioRunner::Status ScenarioRunner::cmd_clock(const Args& a) {
    int minutes = 0;
    // `parse_int` would accept 30 as well, so the plus is required here. It also reads "+-5" as
    // -5, which the last test stops, and the clock never moves back; "+0" passes.
    if (!a[0].text.starts_with('+') || !parse_int(a[0].text, minutes) || minutes < 0)
        return error("clock: expected +MINUTES, got \"" + a[0].text + "\"");
    app_.wall_clock().advance(minutes);
    return Ok;
}

// Answers the game-services sign-in dialog (the open one, or the next).
ScenarioRunner::Status ScenarioRunner::cmd_gs(const Args& a) {
    if (a[0].text != "signin" || (a[1].text != "ok" && a[1].text != "fail"))
        return error("gs: usage: gs signin ok|fail");
    // The open dialog is answered through its own buttons, as the player would.
    kvx::ServicePanels& panels = app_.panels();
    // When the dialog is not in front, or its button cannot be activated, the answer goes to the
    // service below instead.
    if (panels.front() == kvx::ServicePanels::Kind::SignIn &&
        panels.activate(a[1].text == "ok" ? "SignIn" : "SignInCancel"))
        return Ok;
    app_.game_services().answer_sign_in(a[1].text == "ok");
    return Ok;
}

}  // namespace kvx3
