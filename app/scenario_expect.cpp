// The `expect` commands: checks that turn a scenario into a test. A failed check prints
// "file:line: expected ..., got ..." and the run goes on; the exit status is then 1.
// Events, sounds and log lines are checked against the window: what was recorded since the last
// `dump`, `summary` or `mark`.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "game_app.h"
#include "hub_view.h"
#include "json_writer.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "scenario_runner.h"

namespace kvx3 {

namespace {

// The comma operator sets out and then returns true. Just these two spellings count: "True" or "1"
// returns false and leaves out alone.
bool parse_bool(const std::string& s, bool& out) {
    if (s == "true") return out = true, true;
    if (s == "false") return out = false, true;
    return false;
}

// Takes the whole text or nothing: "-3" is a number, while "+3", "12a" and a value too large for
// int are not. For "12a" out already holds 12 when false is returned, so callers use out only
// after true.
bool parse_int(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string quoted(std::string_view s) {
    std::string out;
    append_json_string(out, s);
    return out;
}

// Joined with single spaces, in recorded order and with repeats kept; "none" keeps a failure
// message readable when nothing was recorded.
std::string list(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " ") + s;
    return out;
}

const char* tf(bool b) {
    return b ? "true" : "false";
}

}  // namespace

const ScenarioRunner::Command* ScenarioRunner::find_expectation(std::string_view name) {
    using R = ScenarioRunner;
    // The two numbers in a row fit the words its usage text shows: 2, 2 for a name and a value, 0
    // to SIZE_MAX for an open list. The handlers index a[0] and a[1] without testing the size, so
    // they rely on the words having been counted before they are called. Pairs such as event and
    // no-event share one handler and differ only in the argument the lambda adds. The table is
    // static because callers get a pointer into it.
    static const Command table[] = {
        {"flag", 2, 2, "flag NAME true|false",
         [](R& r, const Args& a) { return r.expect_flag(a); }},
        {"store", 2, 2, "store KEY VALUE|absent",
         [](R& r, const Args& a) { return r.expect_store(a); }},
        {"event", 1, 1, "event NAME", [](R& r, const Args& a) { return r.expect_event(a, true); }},
        {"no-event", 1, 1, "no-event NAME",
         [](R& r, const Args& a) { return r.expect_event(a, false); }},
        {"events", 0, SIZE_MAX, "events [NAME...]",
         [](R& r, const Args& a) { return r.expect_events(a); }},
        {"active", 2, 2, "active @object true|false",
         [](R& r, const Args& a) { return r.expect_active(a, false); }},
        {"visible", 2, 2, "visible @object true|false",
         [](R& r, const Args& a) { return r.expect_active(a, true); }},
        {"exists", 2, 2, "exists @object true|false",
         [](R& r, const Args& a) { return r.expect_exists(a); }},
        {"text", 2, 2, "text @object \"TEXT\"",
         [](R& r, const Args& a) { return r.expect_text(a); }},
        {"scene", 1, 1, "scene N|NAME", [](R& r, const Args& a) { return r.expect_scene(a); }},
        {"timeScale", 1, 1, "timeScale X",
         [](R& r, const Args& a) { return r.expect_time_scale(a); }},
        {"sound", 1, 1, "sound OP", [](R& r, const Args& a) { return r.expect_sound(a); }},
        {"sound-count", 2, 2, "sound-count OP N",
         [](R& r, const Args& a) { return r.expect_sound_count(a); }},
        {"log", 1, 1, "log \"LINE\"", [](R& r, const Args& a) { return r.expect_log(a, true); }},
        {"no-log", 1, 1, "no-log \"LINE\"",
         [](R& r, const Args& a) { return r.expect_log(a, false); }},
        {"score", 1, 1, "score N",
         [](R& r, const Args& a) { return r.expect_counter(a, "score"); }},
        {"scoreFlowers", 1, 1, "scoreFlowers N",
         [](R& r, const Args& a) { return r.expect_counter(a, "scoreFlowers"); }},
        {"scoreMushrooms", 1, 1, "scoreMushrooms N",
         [](R& r, const Args& a) { return r.expect_counter(a, "scoreMushrooms"); }},
        {"myRewardIs", 1, 1, "myRewardIs \"TAG\"",
         [](R& r, const Args& a) { return r.expect_reward(a); }},
        {"quit", 1, 1, "quit true|false", [](R& r, const Args& a) { return r.expect_quit(a); }},
    };
    for (const auto& c : table)
        if (c.name == name) return &c;
    return nullptr;
}

// collect() comes before the handler runs, since several handlers compare against seen_. The
// handler gets the words without the check's name: for "expect scene 2" its a[0] is "2".
// Throughout the handlers, error() is for a check that can't be evaluated as written, and fail()
// for one that was evaluated and did not hold.
ScenarioRunner::Status ScenarioRunner::cmd_expect(const Args& a) {
    collect();
    const Command* c = find_expectation(a[0].text);
    if (!c) return error("expect: unknown check \"" + a[0].text + "\"");
    return run_entry(*c, Args(a.begin() + 1, a.end()), "expect ");
}

ScenarioRunner::Status ScenarioRunner::expect_flag(const Args& a) {
    int index = HubSnapshot::flag_index(a[0].text);
    // A misspelled flag is an error rather than a failed check, and the test also keeps a negative
    // index away from the cast below.
    if (index < 0) return error("expect flag: \"" + a[0].text + "\" is not a hub flag");
    bool want = false;
    if (!parse_bool(a[1].text, want))
        return error("expect flag: expected true or false, got \"" + a[1].text + "\"");
    const HubSnapshot hub = read_hub();
    bool got = hub.flags[static_cast<size_t>(index)];
    // Without a hub the comparison still runs on the snapshot's values; the added "(no hub)"
    // explains a surprising result.
    if (got != want)
        return fail("expected flag " + a[0].text + " " + tf(want) + ", got " + tf(got) +
                    (hub.present ? "" : " (no hub)"));
    return Ok;
}

// The word's form decides what is compared. Unquoted absent asks for a missing key, an unquoted
// integer for an integer value, and everything else for a string. So 5 matches only the integer 5,
// "5" in quotes only the string, and "absent" in quotes a string with that text. An unquoted word
// that isn't a number, such as abc, is compared as a string too.
ScenarioRunner::Status ScenarioRunner::expect_store(const Args& a) {
    const kvx::Store& store = app_.store();
    const std::string& key = a[0].text;
    const Word& want = a[1];
    // Called only when a check fails. Strings are quoted in the message, so a stored "5" and a
    // stored 5 can be told apart.
    auto got = [&]() -> std::string {
        if (!store.has_key(key)) return "absent";
        return store.is_string(key) ? quoted(store.get_string(key))
                                    : std::to_string(store.get_int(key));
    };
    std::string what = "expected store " + key + " ";
    if (!want.quoted && want.text == "absent") {
        if (store.has_key(key)) return fail(what + "absent, got " + got());
        return Ok;
    }
    int n = 0;
    if (!want.quoted && parse_int(want.text, n)) {
        // The order matters: the key must exist and not be a string before get_int is asked, so a
        // string value fails the check instead of being read as a number.
        if (!store.has_key(key) || store.is_string(key) || store.get_int(key) != n)
            return fail(what + want.text + ", got " + got());
        return Ok;
    }
    if (!store.has_key(key) || !store.is_string(key) || store.get_string(key) != want.text)
        return fail(what + quoted(want.text) + ", got " + got());
    return Ok;
}

// Looks for the exact name anywhere in the window; how often it occurs and what surrounds it don't
// matter. The message lists the whole window in both cases.
ScenarioRunner::Status ScenarioRunner::expect_event(const Args& a, bool present) {
    const auto& events = seen_.events;
    bool got = std::find(events.begin(), events.end(), a[0].text) != events.end();
    if (got != present)
        return fail(std::string("expected ") + (present ? "event " : "no event ") + a[0].text +
                    ", got events: " + list(events));
    return Ok;
}

// Compares the whole sequence, so order and repeats count: with a, b recorded, "events b a" and
// "events a" both fail. With no names given, the window must be empty.
ScenarioRunner::Status ScenarioRunner::expect_events(const Args& a) {
    std::vector<std::string> want;
    for (const auto& w : a) want.push_back(w.text);
    if (want != seen_.events)
        return fail("expected events: " + list(want) + ", got events: " + list(seen_.events));
    return Ok;
}

// active reads the object's own switch, visible also depends on its parents. An active child of an
// inactive parent passes "active true" and "visible false".
ScenarioRunner::Status ScenarioRunner::expect_active(const Args& a, bool in_hierarchy) {
    std::string name;
    if (!object_word(a[0], name))
        return error("expect: expected @object, got \"" + a[0].text + "\"");
    bool want = false;
    if (!parse_bool(a[1].text, want))
        return error("expect: expected true or false, got \"" + a[1].text + "\"");
    const char* what = in_hierarchy ? "visible" : "active";
    kvx::Object* object = find_object(name);
    // A missing object fails even when false is wanted, so a mistyped name can't pass as hidden.
    // The exists check is the one for absence.
    if (!object)
        return fail(std::string("expected ") + what + " " + a[0].text + " " + tf(want) +
                    ", got no such object");
    bool got = in_hierarchy ? object->active_in_hierarchy() : object->active_self();
    if (got != want)
        return fail(std::string("expected ") + what + " " + a[0].text + " " + tf(want) + ", got " +
                    tf(got));
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_exists(const Args& a) {
    std::string name;
    if (!object_word(a[0], name))
        return error("expect exists: expected @object, got \"" + a[0].text + "\"");
    bool want = false;
    if (!parse_bool(a[1].text, want))
        return error("expect exists: expected true or false, got \"" + a[1].text + "\"");
    // Here a missing object is a valid answer, not a failure in itself, so "exists @object false"
    // passes when the lookup finds nothing.
    bool got = find_object(name) != nullptr;
    if (got != want)
        return fail("expected exists " + a[0].text + " " + tf(want) + ", got " + tf(got));
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_text(const Args& a) {
    std::string name;
    if (!object_word(a[0], name))
        return error("expect text: expected @object, got \"" + a[0].text + "\"");
    // The start of the message is built once because the three failures below share it: no object,
    // an object without a text component, and a different text. The texts must match exactly,
    // including case and spaces.
    std::string what = "expected text " + a[0].text + " " + quoted(a[1].text) + ", got ";
    kvx::Object* object = find_object(name);
    if (!object) return fail(what + "no such object");
    const auto* text = object->get<kvx::Text>();
    if (!text) return fail(what + "an object without a text");
    if (text->text != a[1].text) return fail(what + quoted(text->text));
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_scene(const Args& a) {
    const kvx::Engine& engine = app_.engine();
    std::string got =
        std::to_string(engine.active_scene_index()) + " (" + engine.active_scene_name() + ")";
    int n = 0;
    // A word that parses as an integer is always taken as an index, so a scene named "2" can't be
    // asked for by that name. Other words must equal the full scene name.
    bool match = parse_int(a[0].text, n) ? engine.active_scene_index() == n
                                         : engine.active_scene_name() == a[0].text;
    if (!match) return fail("expected scene " + a[0].text + ", got " + got);
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_time_scale(const Args& a) {
    char* end = nullptr;
    double want = std::strtod(a[0].text.c_str(), &end);
    // strtod leaves end at the first character it didn't read, so anything but the terminator
    // there means trailing text. An empty word would pass that test and needs its own. Without the
    // isfinite test "nan" would always pass the check, because the comparison below is false for
    // it.
    if (a[0].text.empty() || *end != '\0' || !std::isfinite(want))
        return error("expect timeScale: bad number \"" + a[0].text + "\"");
    double got = app_.engine().time().time_scale;
    // The tolerance allows for float rounding: 0.1 stored as a float and widened to double is
    // about 1.5e-9 away from 0.1, well inside 1e-6.
    if (std::fabs(got - want) > 1e-6)
        return fail("expected timeScale " + a[0].text + ", got " + json_float(got));
    return Ok;
}

// One play in the window is enough; further plays of the same sound don't matter here.
ScenarioRunner::Status ScenarioRunner::expect_sound(const Args& a) {
    const auto& sounds = seen_.sounds;
    if (std::find(sounds.begin(), sounds.end(), a[0].text) == sounds.end())
        return fail("expected sound " + a[0].text + ", got sounds: " + list(sounds));
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_sound_count(const Args& a) {
    int want = 0;
    // Zero is a valid count and is the way to check that a sound did not play, as the table has no
    // negative form of the sound check.
    if (!parse_int(a[1].text, want) || want < 0)
        return error("expect sound-count: bad count \"" + a[1].text + "\"");
    auto got = std::count(seen_.sounds.begin(), seen_.sounds.end(), a[0].text);
    if (got != want)
        return fail("expected sound-count " + a[0].text + " " + a[1].text + ", got " +
                    std::to_string(got) + " (sounds: " + list(seen_.sounds) + ")");
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_log(const Args& a, bool present) {
    const auto& lines = seen_.log;
    bool got = std::find(lines.begin(), lines.end(), a[0].text) != lines.end();
    // Lines are matched whole, so part of a log line isn't found.
    if (got == present) return Ok;
    std::string shown;
    // Each line is quoted and separated by a comma, unlike in list(), because log lines can
    // contain spaces and would otherwise run together.
    for (const auto& l : lines) shown += (shown.empty() ? "" : ", ") + quoted(l);
    return fail(std::string("expected ") + (present ? "log " : "no log ") + quoted(a[0].text) +
                ", got log: " + (shown.empty() ? "none" : shown));
}

ScenarioRunner::Status ScenarioRunner::expect_counter(const Args& a, std::string_view which) {
    int want = 0;
    if (!parse_int(a[0].text, want))
        return error("expect " + std::string(which) + ": bad number \"" + a[0].text + "\"");
    const HubSnapshot hub = read_hub();
    // Any name other than the first two reads scoreMushrooms, so a table row for another counter
    // needs its own branch here.
    int got = which == "score"          ? hub.score
              : which == "scoreFlowers" ? hub.scoreFlowers
                                        : hub.scoreMushrooms;
    if (got != want)
        return fail("expected " + std::string(which) + " " + a[0].text + ", got " +
                    std::to_string(got));
    return Ok;
}

// The word is compared as it stands, so there is no malformed case and no error(). Quotes in the
// message make an empty tag visible.
ScenarioRunner::Status ScenarioRunner::expect_reward(const Args& a) {
    const HubSnapshot hub = read_hub();
    if (hub.myRewardIs != a[0].text)
        return fail("expected myRewardIs " + quoted(a[0].text) + ", got " + quoted(hub.myRewardIs));
    return Ok;
}

ScenarioRunner::Status ScenarioRunner::expect_quit(const Args& a) {
    bool want = false;
    if (!parse_bool(a[0].text, want))
        return error("expect quit: expected true or false, got \"" + a[0].text + "\"");
    // Reads whether a quit was requested, not whether the run has ended, so a script can check it
    // in either state.
    bool got = app_.engine().quit_requested();
    if (got != want) return fail(std::string("expected quit ") + tf(want) + ", got " + tf(got));
    return Ok;
}

}  // namespace kvx3
