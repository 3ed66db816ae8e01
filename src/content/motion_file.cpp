// Motion files: clips and the poses they share, each a list of writes to the plan's parts. The
// writes' sums are compiled as they are read, so a figure's clips only run them.
#include "content/motion_file.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "content/character_rig.h"
#include "content/data_file.h"
#include "content/file_words.h"
#include "platform/core/engine.h"
#include "platform/core/file_stamp.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace content::rig {

namespace {

using Type = DataType;

constexpr std::array<DataParam, 1> kClip{{
    {"length", Type::Number, true, {}, 0.01, 600.0},
}};
// compile() takes the first three by index as the channels x, y and z, so they must stay in this
// order and ahead of "when". They are text because each holds a sum to compile, not a plain
// number.
constexpr std::array<DataParam, 4> kWrite{{
    {"x", Type::Text},
    {"y", Type::Text},
    {"z", Type::Text},
    {"when", Type::Text},
}};
constexpr std::array<DataParam, 1> kUse{{
    {"by", Type::Text},
}};
// Reader::run has branches for clip, pose and use, and passes the rest to write(), where whatever
// is neither move nor turn becomes a stretch. A new kind therefore needs its own branch as well as
// a row here.
constexpr std::array<DataKind, 6> kKinds{{
    {"clip", 1, 1, kClip, "name"},
    {"pose", 1, 1, {}, "name"},
    {"move", 1, 1, kWrite, "part"},
    {"turn", 1, 1, kWrite, "part"},
    {"stretch", 1, 1, kWrite, "part"},
    {"use", 1, 1, kUse, "pose"},
}};

std::string listed(std::span<const std::string_view> names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

bool has(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "A<u", "u<B" or "A<u<B", each '<' maybe "<=" (the bound taken in); the problem, if any.
std::string read_window(std::string_view text, MotionWindow& w) {
    const std::string form = "write it A<u, u<B or A<u<B, with <= to take a bound in";
    const size_t at = text.find('u');
    // Exactly one u may occur; a second makes find and rfind differ. The text is then split around
    // it, so "0.2<=u<0.5" gives "0.2<=" on the left and "<0.5" on the right.
    if (at == std::string_view::npos || at != text.rfind('u')) return form;
    std::string_view left = text.substr(0, at);
    std::string_view right = text.substr(at + 1);
    // A bare u sets no bound, so it is refused rather than read as the whole clip.
    if (left.empty() && right.empty()) return form;
    if (!left.empty()) {
        w.has_from = true;
        w.from_in = left.ends_with("<=");
        if (!w.from_in && !left.ends_with("<")) return form;
        left.remove_suffix(w.from_in ? 2 : 1);
        const std::optional<float> n = parse_float(left);
        if (!n) return "'" + std::string(left) + "' is not a number";
        w.from = *n;
    }
    if (!right.empty()) {
        w.has_to = true;
        // Tested before the plain "<", because "<=" begins with that too and its "=" would be left
        // in front of the number.
        w.to_in = right.starts_with("<=");
        if (!w.to_in && !right.starts_with("<")) return form;
        right.remove_prefix(w.to_in ? 2 : 1);
        const std::optional<float> n = parse_float(right);
        if (!n) return "'" + std::string(right) + "' is not a number";
        w.to = *n;
    }
    // Equal bounds pass only when both are taken in: 0.5<=u<=0.5 is the single point 0.5, while
    // 0.5<u<=0.5 holds nothing. A window open on one side has nothing to compare.
    const bool one_point = w.from == w.to && w.from_in && w.to_in;
    if (w.has_from && w.has_to && !(w.from < w.to || one_point)) return "the window is empty";
    return {};
}

// A pose's lines, compiled again into each clip that uses it.
struct SharedPose {
    std::string name;
    std::vector<const DataLine*> writes;
    // Lets use() tell whether a style number came from the pose or from the factor.
    bool uses_style = false;
};

// Reads the lines in one pass. A write goes to the open pose while pose_ is set, otherwise to the
// last clip. Each step answers with an empty string or a problem, and run() stops at the first
// problem. Nothing is reset, so one reader serves one run.
class Reader {
public:
    Reader(const DataFile& file, const MotionPlan& plan) : file_(file), plan_(plan) {}

    std::string run(MotionSet& out) {
        for (const DataLine& line : file_.lines) {
            std::string e;
            if (line.kind == "clip")
                e = start_clip(line);
            else if (line.kind == "pose")
                e = start_pose(line);
            else if (line.kind == "use")
                e = use(line);
            else
                e = write(line);
            if (!e.empty()) return e;
        }
        // The clips go out in the plan's order, not the file's, and each one the plan names must
        // be there. start_clip() has already refused unknown and repeated names, so no clip of the
        // file is silently left out.
        for (std::string_view name : plan_.clips) {
            const auto clip = std::find_if(clips_.begin(), clips_.end(),
                                           [&](const MotionClip& c) { return c.name == name; });
            if (clip == clips_.end())
                return file_.file_name + ": no clip " + std::string(name) + " (a " +
                       std::string(plan_.name) + " needs " + listed(plan_.clips) + ")";
            out.clips.push_back(std::move(*clip));
        }
        return {};
    }

private:
    std::string problem(const DataLine& line, const std::string& what) const {
        return file_.error_at(line, what);
    }

    std::string start_clip(const DataLine& line) {
        const std::string name = line.word(0);
        if (!has(plan_.clips, name))
            return problem(line, "unknown clip '" + name + "' (" + listed(plan_.clips) + ")");
        for (const MotionClip& c : clips_)
            if (c.name == name) return problem(line, "second clip " + name);
        MotionClip clip;
        clip.name = name;
        // Read as a float, so the length is the one written.
        clip.length = parse_float(line.text("length")).value_or(1.0f);
        clips_.push_back(std::move(clip));
        // Closes the open pose, so the writes that follow go to this clip.
        pose_ = nullptr;
        return {};
    }

    std::string start_pose(const DataLine& line) {
        const std::string name = line.word(0);
        for (const SharedPose& p : poses_)
            if (p.name == name) return problem(line, "second pose " + name);
        poses_.push_back({name, {}, false});
        // From here until the next clip line writes go to this pose; there is no way back to the
        // clip above it.
        pose_ = &poses_.back();
        return {};
    }

    // Asks about the last clip, so there must be one. write() and use() make sure of that before
    // they call it.
    bool styled() const { return has(plan_.styled, clips_.back().name); }

    std::string style_problem() const {
        return "the style numbers are for " + listed(plan_.styled) + " only";
    }

    // The write's channels onto the clip's code; `factor` multiplies each written one. The
    // answer is the problem, if any, without its line.
    std::string compile(const DataLine& line, std::string_view factor, MotionClip& clip) {
        // The steps are added to clip.code and the write keeps only a range into them for each
        // channel. After a problem, steps from earlier channels may remain there, so the clip must
        // be given up, as run() does by stopping.
        MotionWrite w;
        w.kind = line.kind == "move"   ? MotionWrite::Kind::Move
                 : line.kind == "turn" ? MotionWrite::Kind::Turn
                                       : MotionWrite::Kind::Stretch;
        w.part = line.word(0);
        if (line.has("when")) {
            w.windowed = true;
            if (std::string e = read_window(line.text("when"), w.window); !e.empty())
                return "when: " + e;
        }
        for (size_t i = 0; i < 3; ++i) {
            const std::string_view key = kWrite[i].key;
            // A channel not written keeps its empty range, which MotionClip::pose() fills with the
            // rest value.
            if (!line.has(key)) continue;
            const std::string text = line.text(key);
            // The factor multiplies the whole value, for a stretch too: 1.2 by 0.5 becomes 0.6,
            // not 1.1.
            const TermCompile c = factor.empty()
                                      ? compile_terms(text, plan_.style, clip.code)
                                      : compile_product(text, factor, plan_.style, clip.code);
            if (!c.problem.empty()) return std::string(key) + ": " + c.problem;
            w.xyz[i] = c.range;
        }
        clip.writes.push_back(std::move(w));
        return {};
    }

    std::string write(const DataLine& line) {
        if (clips_.empty() && !pose_)
            return problem(line, line.kind + " before any clip or pose line");
        const std::string part = line.word(0);
        if (!has(plan_.parts, part))
            return problem(line, "no part '" + part + "' in a " + std::string(plan_.name) +
                                     "'s motions (" + listed(plan_.parts) + ")");
        if (pose_) {
            // Checked here, where its line is; each use compiles it again.
            MotionClip scratch;
            if (std::string e = compile(line, {}, scratch); !e.empty()) return problem(line, e);
            // Only noted, not refused: whether style numbers are allowed depends on the clip,
            // which is known when a use line names the pose.
            for (const TermStep& s : scratch.code.steps)
                if (s.op == TermStep::Op::Style) pose_->uses_style = true;
            pose_->writes.push_back(&line);
            return {};
        }
        MotionClip& clip = clips_.back();
        // The code's length before this line, so the style check looks only at the steps the line
        // adds.
        const size_t steps = clip.code.steps.size();
        if (std::string e = compile(line, {}, clip); !e.empty()) return problem(line, e);
        if (!styled() && uses_style(clip, steps)) return problem(line, style_problem());
        return {};
    }

    static bool uses_style(const MotionClip& clip, size_t from) {
        return std::any_of(clip.code.steps.begin() + static_cast<std::ptrdiff_t>(from),
                           clip.code.steps.end(),
                           [](const TermStep& s) { return s.op == TermStep::Op::Style; });
    }

    std::string use(const DataLine& line) {
        // Refused inside a pose as well, so poses cannot be built from other poses.
        if (pose_ || clips_.empty()) return problem(line, "use belongs to a clip");
        const std::string name = line.word(0);
        const auto p = std::find_if(poses_.begin(), poses_.end(),
                                    [&](const SharedPose& s) { return s.name == name; });
        if (p == poses_.end()) return problem(line, "no pose '" + name + "' before this line");
        MotionClip& clip = clips_.back();
        // Taken before the pose is compiled in, so the check at the end covers the pose's steps
        // and the factor's together.
        const size_t steps = clip.code.steps.size();
        const std::string factor = line.text("by");
        if (!factor.empty()) {
            // The factor alone first, so its mistakes name this line.
            MotionClip scratch;
            const TermCompile c = compile_terms(factor, plan_.style, scratch.code);
            if (!c.problem.empty()) return problem(line, "by: " + c.problem);
        }
        // The pose's lines and the factor have each compiled alone by now, so a problem here comes
        // from joining them and is reported at the use line.
        for (const DataLine* w : p->writes)
            if (std::string e = compile(*w, factor, clip); !e.empty()) return problem(line, e);
        // When the pose has no style step of its own, the factor must have brought it in, and the
        // message names "by" instead.
        if (!styled() && uses_style(clip, steps))
            return problem(line, (p->uses_style ? "pose " + name + ": " : "by: ") +
                                     style_problem());
        return {};
    }

    // Borrowed, not owned: the file and the plan must outlive the reader, and the poses also keep
    // pointers to the file's lines.
    const DataFile& file_;
    const MotionPlan& plan_;
    std::vector<MotionClip> clips_;
    // A deque because adding at its end leaves the existing elements in place; a vector could move
    // them and leave pose_ dangling.
    std::deque<SharedPose> poses_;  // pose_ points into it
    SharedPose* pose_ = nullptr;     // the pose being written, if any
};

// Files and plain text both end here, so they are checked alike. The read result is taken by value
// and so keeps the lines alive while the reader points at them.
MotionRead from(DataFileResult read, const MotionPlan& plan) {
    if (!read) return {std::nullopt, std::move(read.error)};
    MotionSet motions;
    std::string error = Reader(*read.file, plan).run(motions);
    // A failed run may already have moved some clips into the set, so the set is dropped and only
    // the message goes back.
    if (!error.empty()) return {std::nullopt, std::move(error)};
    return {std::move(motions), {}};
}

}  // namespace

// Applies the writes in the order they were compiled, skipping those whose window leaves out u.
// entries runs parallel to writes; where it is too short or holds -1, the part is addressed by
// name instead of by place.
void MotionClip::pose(PoseWriter& w, float u, const StyleNumbers& style,
                      std::span<const int> entries) const {
    float phases[kMaxPhaseFunctions];
    // These values depend on u alone, so they are worked out once and shared by the sums of all
    // the writes.
    code.phases_at(u, phases);
    for (size_t n = 0; n < writes.size(); ++n) {
        const MotionWrite& write = writes[n];
        if (write.windowed && !write.window.contains(u)) continue;
        // The value that changes nothing: 1 for a size, 0 for a move or turn. A stretch with only
        // y written as 1.5 gives (1, 1.5, 1).
        const float rest = write.kind == MotionWrite::Kind::Stretch ? 1.0f : 0.0f;
        kvx::Vec3 v;
        for (int i = 0; i < 3; ++i) {
            const TermRange r = write.xyz[static_cast<size_t>(i)];
            v[i] = r.empty() ? rest : code.run(r, phases, style.data());
        }
        const int entry = n < entries.size() ? entries[n] : -1;
        // For an entry of -1 the cast gives a huge index, so part may be used only where entry >=
        // 0 has been tested.
        const PoseWriter::RestPart part{static_cast<size_t>(entry)};
        switch (write.kind) {
            case MotionWrite::Kind::Move:
                entry >= 0 ? w.move(part, v) : w.move(write.part, v);
                break;
            case MotionWrite::Kind::Turn:
                entry >= 0 ? w.turn(part, v) : w.turn(write.part, v);
                break;
            case MotionWrite::Kind::Stretch:
                entry >= 0 ? w.stretch(part, v) : w.stretch(write.part, v);
                break;
        }
    }
}

// The pointer leads into clips, so it is good only while the set lives and its list is not
// changed.
const MotionClip* MotionSet::find(std::string_view name) const {
    for (const MotionClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

std::shared_ptr<const RestPose> plan_rest(kvx::Object& root, const MotionPlan& plan) {
    std::shared_ptr<const MotionSet> motions;
    // A root outside an engine has no assets or log to ask for. Its pose is captured without
    // motions, and motion_clip() then makes still clips from it.
    if (root.attached())
        motions = shared_motions(root.engine().assets(), plan, root.engine().log());
    return RestPose::capture(root, plan.parts, std::move(motions));
}

ClipPtr motion_clip(std::string_view motion, std::string name, kvx::WrapMode wrap,
                    std::shared_ptr<const RestPose> rest, const StyleNumbers& style) {
    // A clip of a plan whose file failed holds still this long, so one played once ends.
    constexpr float kStillLength = 1.0f;
    // No rest pose, no motions in it, or no clip of that name: each leaves clip null and leads to
    // the still clip.
    std::shared_ptr<const MotionSet> set = rest ? rest->motions : nullptr;
    const MotionClip* clip = set ? set->find(motion) : nullptr;
    if (!clip)
        return make_clip(std::move(name), kStillLength, wrap, std::move(rest),
                         [](PoseWriter&, float) {});
    // Each write's part as its place in this figure's rest pose, found once here.
    std::vector<int> entries;
    // Gives one number for each write, in the same order, as pose() expects. A part this figure
    // lacks gets -1. rest cannot be null here, since the clip was found through it.
    for (const MotionWrite& write : clip->writes) {
        const auto& e = rest->entries;
        const auto at = std::find_if(e.begin(), e.end(), [&](const RestPose::Entry& entry) {
            return entry.part == write.part;
        });
        entries.push_back(at == e.end() ? -1 : static_cast<int>(at - e.begin()));
    }
    // The closure shares ownership of the set because clip is a bare pointer into it. A reload can
    // replace the set in the cache while a figure still plays a clip from the old one.
    return make_clip(std::move(name), clip->length, wrap, std::move(rest),
                     [set = std::move(set), clip, style, entries = std::move(entries)](
                         PoseWriter& w, float u) { clip->pose(w, u, style, entries); });
}

std::string motion_file_path(const kvx::AssetRoot& assets, const MotionPlan& plan) {
    return assets.dir("looks") + "/" + std::string(plan.name) + ".motion";
}

MotionRead load_motions(const kvx::AssetRoot& assets, const MotionPlan& plan) {
    return from(read_data_file(motion_file_path(assets, plan), kKinds), plan);
}

// Uses the same line kinds and checks as load_motions(), but reads nothing from disk.
MotionRead parse_motions(std::string_view text, std::string_view file_name,
                         const MotionPlan& plan) {
    return from(parse_data_file(text, file_name, kKinds), plan);
}

std::shared_ptr<const MotionSet> shared_motions(const kvx::AssetRoot& assets,
                                                const MotionPlan& plan, kvx::Log& log) {
    // Read once a process and again only when the file has changed (an edit, then F5).
    struct Entry {
        kvx::FileStamp stamp;
        std::shared_ptr<const MotionSet> motions;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> read;

    const std::string path = motion_file_path(assets, plan);
    // Stamped before the file is read. If it changes in between, the older stamp is stored with
    // the newer content, and the next call sees a difference and reads again.
    const kvx::FileStamp stamp = kvx::stamp_file(path);
    // Held during the load as well, so of two threads asking for the same plan the second waits
    // and finds the entry instead of reading the file again.
    std::lock_guard<std::mutex> lock(mutex);
    if (stamp.exists) {
        const auto at = read.find(path);
        if (at != read.end() && at->second.stamp == stamp) return at->second.motions;
    }
    MotionRead fresh = load_motions(assets, plan);
    if (!fresh) {
        // The old set goes too, so after a bad edit callers get null rather than outdated motions.
        // Failures are not remembered: each further call tries the file and logs again.
        read.erase(path);
        log.error(fresh.error);
        return nullptr;
    }
    auto motions = std::make_shared<const MotionSet>(std::move(*fresh.motions));
    // With no file at the time of the stamp there is nothing to compare later, so the set is
    // handed out without being kept.
    if (stamp.exists) read[path] = {stamp, motions};
    return motions;
}

}  // namespace content::rig
