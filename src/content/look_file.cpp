// Look files: the plan first, then its sizes and colours, how it moves, and the parts in the
// order they are made. Parents are checked against the parts the plan and the earlier lines make,
// so a file that reads builds every part it names.
#include "content/look_file.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "content/data_file.h"
#include "content/file_words.h"

namespace content::looks {

namespace {

using Type = DataType;

// The words a file may use for a shape. A word added here also needs a row in kShapeNames, or
// shape_of would quietly return its fallback.
constexpr std::string_view kShapes = "box|sphere|capsule|cylinder|cone";
constexpr std::array<std::pair<std::string_view, PartShape>, 5> kShapeNames{{
    {"box", PartShape::Box},
    {"sphere", PartShape::Sphere},
    {"capsule", PartShape::Capsule},
    {"cylinder", PartShape::Cylinder},
    {"cone", PartShape::Cone},
}};

// None of these parameters is marked as required. One left out keeps the default held in the rig's
// Look, because look_line passes the current value as the fallback.
constexpr std::array<DataParam, 5> kBody{{
    {"shape", Type::Choice, false, kShapes},
    {"size", Type::Vec3},
    {"colour", Type::Colour},
    {"round", Type::YesNo},
    {"belly", Type::Colour},
}};
constexpr std::array<DataParam, 5> kHead{{
    {"shape", Type::Choice, false, kShapes},
    {"size", Type::Vec3},
    {"colour", Type::Colour},
    {"lift", Type::Number, false, {}, -10.0, 10.0},
    {"eyes", Type::Number, false, {}, 0.0, 10.0},
}};
// The arms line reuses the first three entries through first(3), so "paws" has to stay last and
// any parameter shared with arms has to come before it.
constexpr std::array<DataParam, 4> kLimbs{{
    {"length", Type::Number, false, {}, 0.0, 10.0},
    {"width", Type::Number, false, {}, 0.0, 10.0},
    {"colour", Type::Colour},
    {"paws", Type::Colour},
}};
constexpr std::array<DataParam, 2> kSizeColour{{
    {"size", Type::Vec3},
    {"colour", Type::Colour},
}};
constexpr std::array<DataParam, 5> kTail{{
    {"length", Type::Number, false, {}, 0.0, 10.0},
    {"width", Type::Number, false, {}, 0.0, 10.0},
    {"pitch", Type::Number, false, {}, -360.0, 360.0},
    {"colour", Type::Colour},
    {"tip", Type::Colour},
}};
constexpr std::array<DataParam, 5> kStyle{{
    {"bob", Type::Number, false, {}, 0.0, 10.0},
    {"stride", Type::Number, false, {}, -180.0, 180.0},
    {"arm_swing", Type::Number, false, {}, -180.0, 180.0},
    {"lean", Type::Number, false, {}, -180.0, 180.0},
    {"lie_drop", Type::Number, false, {}, 0.0, 10.0},
}};
constexpr std::array<DataParam, 3> kJoint{{
    {"parent", Type::Text, true},
    {"at", Type::Vec3, true},
    {"euler", Type::Vec3},
}};
// Serves both part and pair lines, so a parameter added here becomes valid for both.
constexpr std::array<DataParam, 8> kPart{{
    {"parent", Type::Text, true},
    {"at", Type::Vec3, true},
    {"shape", Type::Choice, true, kShapes},
    {"size", Type::Vec3, true},
    {"colour", Type::Colour, true},
    {"offset", Type::Vec3},
    {"turn", Type::Vec3},
    {"euler", Type::Vec3},
}};
constexpr std::array<DataParam, 5> kEyes{{
    {"parent", Type::Text, true},
    {"at", Type::Vec3, true},
    {"size", Type::Number, true, {}, 0.0, 10.0},
    {"white", Type::Colour},
    {"pupil", Type::Colour},
}};
constexpr std::array<DataParam, 3> kHands{{
    {"size", Type::Number, true, {}, 0.0, 10.0},
    {"colour", Type::Colour, true},
    {"shape", Type::Choice, false, kShapes},
}};
constexpr std::array<DataParam, 7> kMuzzle{{
    {"at", Type::Vec3, true},
    {"burst", Type::Whole, false, {}, 0.0, 1000.0},
    {"duration", Type::Number, false, {}, 0.0, 60.0},
    {"lifetime", Type::Number, false, {}, 0.0, 60.0},
    {"speed", Type::Number, false, {}, 0.0, 1000.0},
    {"spread", Type::Number, false, {}, 0.0, 180.0},
    {"size", Type::Number, false, {}, 0.0, 10.0},
}};
// The kinds declared with 1, 1 are those whose word(0) the Reader uses: a plan's name or a part's
// name. The eyes and hands lines have no AtMostOne, yet a second one still fails in make_parts,
// because its fixed part names have already been taken.
constexpr std::array<DataKind, 15> kKinds{{
    {"plan", 1, 1, {}, "plan", DataCount::AtMostOne},
    {"body", 0, 0, kBody, "words", DataCount::AtMostOne},
    {"head", 0, 0, kHead, "words", DataCount::AtMostOne},
    {"legs", 0, 0, kLimbs, "words", DataCount::AtMostOne},
    {"arms", 0, 0, std::span<const DataParam>(kLimbs).first(3), "words", DataCount::AtMostOne},
    {"snout", 0, 0, kSizeColour, "words", DataCount::AtMostOne},
    {"ears", 0, 0, kSizeColour, "words", DataCount::AtMostOne},
    {"tail", 0, 0, kTail, "words", DataCount::AtMostOne},
    {"style", 0, 0, kStyle, "words", DataCount::AtMostOne},
    {"joint", 1, 1, kJoint, "name"},
    {"part", 1, 1, kPart, "name"},
    {"pair", 1, 1, kPart, "name"},
    {"eyes", 0, 0, kEyes},
    {"hands", 0, 0, kHands},
    {"muzzle", 0, 0, kMuzzle, "words", DataCount::AtMostOne},
}};

// What belongs to which plan: a whole line (no key) or one parameter of it.
constexpr unsigned kTwoLegs = 1u << static_cast<unsigned>(Plan::Biped);
// Each plan is one bit, at the position of its enum value, so a row can allow several plans by
// joining their masks.
constexpr unsigned kFourLegs = 1u << static_cast<unsigned>(Plan::Quadruped);
struct PlanOnly {
    std::string_view kind;
    std::string_view key;
    unsigned plans;
};
constexpr unsigned kModel = 1u << static_cast<unsigned>(Plan::Parts);
// A kind without a row here (plan, joint, part, pair, eyes) is allowed with every plan. The rows
// for body, head, legs and style shut out bird, ghost and parts, and that lets look_line treat any
// plan other than biped as a quadruped on those lines.
constexpr std::array<PlanOnly, 20> kPlanOnly{{
    {"muzzle", "", kModel},
    {"body", "", kTwoLegs | kFourLegs},
    {"head", "", kTwoLegs | kFourLegs},
    {"legs", "", kTwoLegs | kFourLegs},
    {"style", "", kTwoLegs | kFourLegs},
    {"arms", "", kTwoLegs},
    {"hands", "", kTwoLegs},
    {"snout", "", kFourLegs},
    {"ears", "", kFourLegs},
    {"tail", "", kFourLegs},
    {"body", "shape", kTwoLegs},
    {"head", "shape", kTwoLegs},
    {"head", "lift", kTwoLegs},
    {"head", "eyes", kTwoLegs},
    {"body", "round", kFourLegs},
    {"body", "belly", kFourLegs},
    {"legs", "paws", kFourLegs},
    {"style", "arm_swing", kTwoLegs},
    {"style", "lean", kTwoLegs},
    {"style", "lie_drop", kFourLegs},
}};

// Must keep the order of enum Plan: run() turns an index in this list into a Plan, and plan_check
// goes the other way.
constexpr std::array<std::string_view, 5> kPlanNames{"biped", "quadruped", "bird", "ghost",
                                                     "parts"};

// A name that is not in kShapeNames gives the fallback, which is how a line without a shape keeps
// its default.
PartShape shape_of(const DataLine& line, PartShape fallback) {
    const std::string name = line.choice("shape");
    for (const auto& [n, s] : kShapeNames)
        if (n == name) return s;
    return fallback;
}

float number(const DataLine& line, std::string_view key, float fallback) {
    return line.has(key) ? static_cast<float>(line.number(key)) : fallback;
}

// The parts a plan makes before the file's own.
std::vector<std::string> plan_parts(const LookFile& f) {
    // These names serve as possible parents and also block the file from making a part of the same
    // name. Biped eyes depend on eye_size, so this must be called after the head line has been
    // read. A biped then needs eyes=0 on its head line, or a zero default, before it can have an
    // eyes line of its own; a quadruped always has its eyes here, so an eyes line is refused.
    switch (f.plan) {
        case Plan::Biped: {
            std::vector<std::string> names{"Rig", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
            if (f.biped.eye_size > 0.0f)
                names.insert(names.end(), {"EyeL", "EyeR", "EyeLPupil", "EyeRPupil"});
            return names;
        }
        case Plan::Quadruped:
            return {"Rig",   "Body",     "Belly",    "LegFL",    "LegFR",     "LegBL",
                    "LegBR", "LegFLPaw", "LegFRPaw", "LegBLPaw", "LegBRPaw",  "Head",
                    "Snout", "Nose",     "EyeL",     "EyeR",     "EyeLPupil", "EyeRPupil",
                    "EarL",  "EarR",     "Tail",     "TailTip"};
        // These plans offer no names, so the first part in such a file can hang only on "root".
        case Plan::Bird:
        case Plan::Ghost:
        case Plan::Parts:
            break;
    }
    return {};
}

// Works in two passes. run() checks every line against the plan and stores the look values at
// once, but sets part lines aside; make_parts then builds those when the sizes they depend on are
// final. The Reader keeps a reference to the file and pointers to its lines, so the file must
// outlive it. Errors travel as strings, with empty meaning success.
class Reader {
public:
    explicit Reader(const DataFile& file) : file_(file) {}

    std::string run(LookFile& out) {
        // The plan has to come first because every later line is checked and stored according to
        // out.plan.
        if (file_.lines.empty() || file_.lines.front().kind != "plan")
            return file_.file_name + ": the first line must be the plan";
        for (const DataLine& line : file_.lines) {
            if (line.kind == "plan") {
                const auto p = std::find(kPlanNames.begin(), kPlanNames.end(), line.word(0));
                if (p == kPlanNames.end())
                    return problem(line, "unknown plan '" + line.word(0) +
                                             "' (biped, quadruped, bird, ghost, parts)");
                // The index is the enum value: "ghost" is at index 3, which is Plan::Ghost.
                out.plan = static_cast<Plan>(p - kPlanNames.begin());
                continue;
            }
            // Runs before the line is stored or set aside, so a hands line in a quadruped file is
            // refused for its plan before any part is made.
            if (std::string e = plan_check(line, out.plan); !e.empty()) return e;
            if (is_part(line.kind)) {
                parts_.push_back(&line);
                continue;
            }
            look_line(line, out);
        }
        return make_parts(out);
    }

private:
    static bool is_part(std::string_view kind) {
        return kind == "joint" || kind == "part" || kind == "pair" || kind == "eyes" ||
               kind == "hands";
    }

    std::string problem(const DataLine& line, const std::string& what) const {
        return file_.error_at(line, what);
    }

    std::string plan_check(const DataLine& line, Plan plan) const {
        const unsigned bit = 1u << static_cast<unsigned>(plan);
        const std::string_view plan_name = kPlanNames[static_cast<size_t>(plan)];
        for (const PlanOnly& only : kPlanOnly) {
            // A row is passed over when it concerns another kind or allows this plan. Take a body
            // line with belly in a biped file, whose bit is 1: the whole-line row has mask 3 and
            // passes, the belly row has mask 2 and does not, so the key is reported.
            if (only.kind != line.kind || (only.plans & bit)) continue;
            if (only.key.empty())
                return problem(line,
                               "plan " + std::string(plan_name) + " has no " + line.kind + " line");
            if (line.has(only.key))
                return problem(
                    line, std::string(only.key) + " is not for plan " + std::string(plan_name));
        }
        return {};
    }

    // Every read hands in the current value as its fallback, so a line changes only the parameters
    // it mentions. Keys meant for the other plan have already been refused by plan_check.
    static void look_line(const DataLine& line, LookFile& out) {
        rig::biped::Look& b = out.biped;
        rig::quadruped::Look& q = out.quadruped;
        const bool two = out.plan == Plan::Biped;
        const std::string& k = line.kind;
        if (k == "body") {
            if (two) {
                b.body_shape = shape_of(line, b.body_shape);
                b.body = line.vec3("size", b.body);
                b.body_colour = line.colour("colour", b.body_colour);
            } else {
                q.body = line.vec3("size", q.body);
                q.round_body = line.yes_no("round", q.round_body);
                q.body_colour = line.colour("colour", q.body_colour);
                q.belly_colour = line.colour("belly", q.belly_colour);
            }
        } else if (k == "head") {
            if (two) {
                b.head_shape = shape_of(line, b.head_shape);
                b.head = line.vec3("size", b.head);
                b.head_colour = line.colour("colour", b.head_colour);
                b.head_lift = number(line, "lift", b.head_lift);
                b.eye_size = number(line, "eyes", b.eye_size);
            } else {
                q.head = line.vec3("size", q.head);
                q.head_colour = line.colour("colour", q.head_colour);
            }
        } else if (k == "legs") {
            if (two) {
                b.leg_length = number(line, "length", b.leg_length);
                b.leg_width = number(line, "width", b.leg_width);
                b.leg_colour = line.colour("colour", b.leg_colour);
            } else {
                q.leg_length = number(line, "length", q.leg_length);
                q.leg_width = number(line, "width", q.leg_width);
                q.leg_colour = line.colour("colour", q.leg_colour);
                q.paw_colour = line.colour("paws", q.paw_colour);
            }
        } else if (k == "arms") {
            // No test of the plan is needed for arms, snout, ears or tail, since plan_check lets
            // each through for a single plan.
            b.arm_length = number(line, "length", b.arm_length);
            b.arm_width = number(line, "width", b.arm_width);
            b.arm_colour = line.colour("colour", b.arm_colour);
        } else if (k == "snout") {
            q.snout = line.vec3("size", q.snout);
            q.snout_colour = line.colour("colour", q.snout_colour);
        } else if (k == "ears") {
            q.ear = line.vec3("size", q.ear);
            q.ear_colour = line.colour("colour", q.ear_colour);
        } else if (k == "tail") {
            q.tail_length = number(line, "length", q.tail_length);
            q.tail_width = number(line, "width", q.tail_width);
            q.tail_pitch = number(line, "pitch", q.tail_pitch);
            q.tail_colour = line.colour("colour", q.tail_colour);
            q.tail_tip_colour = line.colour("tip", q.tail_tip_colour);
        } else if (k == "muzzle") {
            // Starts from LookMuzzle's defaults. Setting out.muzzle at the end is what marks the
            // look as having a flash, since it stays empty without this line.
            LookMuzzle m;
            m.at = line.vec3("at");
            m.burst = static_cast<int>(line.whole("burst", m.burst));
            // Read straight as floats, so the flash is the very one written.
            const auto exact = [&](std::string_view key, float fallback) {
                // When parse_float gives no value, the default from LookMuzzle stays.
                return parse_float(line.text(key)).value_or(fallback);
            };
            m.duration = exact("duration", m.duration);
            m.lifetime = exact("lifetime", m.lifetime);
            m.speed = exact("speed", m.speed);
            m.spread = exact("spread", m.spread);
            m.size = exact("size", m.size);
            out.muzzle = m;
        } else if (k == "style") {
            rig::biped::Style& s = out.biped_style;
            rig::quadruped::Style& t = out.quadruped_style;
            // Bob and stride go into both styles whatever the plan. The keys belonging to one plan
            // leave the other style at its defaults, because they cannot be present on this line.
            s.bob = number(line, "bob", s.bob);
            s.stride = number(line, "stride", s.stride);
            s.arm_swing = number(line, "arm_swing", s.arm_swing);
            s.lean = number(line, "lean", s.lean);
            t.bob = number(line, "bob", t.bob);
            t.stride = number(line, "stride", t.stride);
            t.lie_drop = number(line, "lie_drop", t.lie_drop);
        }
    }

    // The parts in order, each parent one the plan or an earlier line made, no name twice.
    std::string make_parts(LookFile& out) {
        // Seeded with the plan's own parts, so the file's lines can hang on them but cannot make
        // them again.
        std::vector<std::string> made_list = plan_parts(out);
        std::set<std::string> made(made_list.begin(), made_list.end());
        const auto make = [&](const DataLine& line, const std::string& name) -> std::string {
            // insert reports false for a name already in the set, so this one call both records
            // the name and detects a duplicate.
            if (!made.insert(name).second)
                return problem(line, "a part '" + name + "' is already made");
            return {};
        };
        for (const DataLine* line : parts_) {
            LookPart p;
            const std::string& k = line->kind;
            p.kind = k == "joint"  ? LookPart::Kind::Joint
                     : k == "part" ? LookPart::Kind::Part
                     : k == "pair" ? LookPart::Kind::Pair
                     : k == "eyes" ? LookPart::Kind::Eyes
                                   : LookPart::Kind::Hands;
            p.name = line->word(0);
            p.parent = line->text("parent");
            // Checked before the line's own name is recorded, so a part cannot hang on itself or
            // on a later one. Hands are exempt because they name no parent. A pair is known only
            // by its two sides: after a pair "Horn", parent=HornL is found but parent=Horn is not.
            if (p.kind != LookPart::Kind::Hands && p.parent != "root" && !made.count(p.parent))
                return problem(*line, "no part '" + p.parent + "' to hang it on");
            p.at = line->vec3("at");
            p.shape = shape_of(*line, PartShape::Sphere);
            p.size = line->vec3("size");
            // The same key is read in two forms: part and pair lines declare size as a vector,
            // eyes and hands as a single number. Only the member that suits the kind is
            // meaningful.
            p.scale = static_cast<float>(line->number("size"));
            p.offset = line->vec3("offset");
            p.turn = line->vec3("turn");
            // Left unset when the key is absent, so that whoever builds the figure can tell "not
            // given" from a rotation of zero.
            if (line->has("euler")) p.euler = line->vec3("euler");
            std::string e;
            switch (p.kind) {
                case LookPart::Kind::Joint:
                case LookPart::Kind::Part:
                    p.colour = line->colour("colour");
                    e = make(*line, p.name);
                    break;
                case LookPart::Kind::Pair:
                    p.colour = line->colour("colour");
                    // One line makes two names, "Horn" giving HornL and HornR. The right side is
                    // tried only if the left succeeded, which keeps the first error.
                    e = make(*line, p.name + "L");
                    if (e.empty()) e = make(*line, p.name + "R");
                    break;
                case LookPart::Kind::Eyes:
                    p.colour = line->colour("white", rig::rgb(0xffffff));
                    p.pupil = line->colour("pupil", rig::rgb(0x141414));
                    // The names are fixed and match the ones plan_parts lists, so a figure can
                    // have just one set of eyes. After a failure the remaining names are skipped.
                    for (const char* eye : {"EyeL", "EyeR", "EyeLPupil", "EyeRPupil"})
                        if (e.empty()) e = make(*line, eye);
                    break;
                case LookPart::Kind::Hands:
                    p.colour = line->colour("colour");
                    for (const char* hand : {"ArmLHand", "ArmRHand"})
                        if (e.empty()) e = make(*line, hand);
                    break;
            }
            // Stops at the first problem with out partly filled; from() drops that look instead of
            // returning it.
            if (!e.empty()) return e;
            out.parts.push_back(std::move(p));
        }
        return {};
    }

    const DataFile& file_;
    // Points into file_.lines, in file order, which is also the order in which the parts are made.
    std::vector<const DataLine*> parts_;
};

// Shared ending for both ways of reading. The result holds either a look or an error, never both,
// and the parsed file stays alive in read while the Reader uses it.
LookRead from(DataFileResult read) {
    if (!read) return {std::nullopt, std::move(read.error)};
    LookFile look;
    std::string error = Reader(*read.file).run(look);
    if (!error.empty()) return {std::nullopt, std::move(error)};
    return {std::move(look), {}};
}

}  // namespace

// The name is inserted as given, without the extension: "mug" leads to "mug.look" in the looks
// directory.
std::string look_file_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("looks") + "/" + std::string(name) + ".look";
}

// Differs from parse_look only in where the text comes from; both check against kKinds and finish
// in from(), so a rule added to the Reader applies to both.
LookRead load_look(const kvx::AssetRoot& assets, std::string_view name) {
    return from(read_data_file(look_file_path(assets, name), kKinds));
}

LookRead parse_look(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, kKinds));
}

}  // namespace content::looks
