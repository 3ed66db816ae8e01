// A channel's sum, read as C++ reads it: unary minus first, then '*', then '+' and '-', left to
// right. Each step does exactly one float operation of the sum written out, so no rounding
// differs from the sum compiled in code.
#include "content/motion_terms.h"

#include <algorithm>
#include <cmath>

#include "content/character_rig.h"
#include "content/file_words.h"
#include "platform/core/math.h"

namespace content::rig {

namespace {

using Op = TermStep::Op;

// A ninth bracket or call inside eight others is refused, which keeps the parser's recursion
// through them short.
constexpr int kMaxNesting = 8;  // brackets and calls inside one another
// The size of the stack in TermCode::run. Nesting alone does not keep sums under it: each level of
// "a+b*(" leaves two values waiting, so finish() measures the height and refuses a taller sum.
constexpr int kMaxStack = 16;

constexpr std::string_view kWaveForm = "wave takes numbers: wave(cycles) or wave(cycles,phase)";

// The functions of sums: how many arguments each takes, and the step that works it out.
struct Call {
    std::string_view name;
    int args;
    Op op;
    std::string_view form;
};
// The arguments are compiled first, left to right, and the step then replaces them with one
// result, so `args` has to agree with what stack_height and run take off the stack for that step.
constexpr Call kCalls[] = {
    {"abs", 1, Op::Abs, "abs(x)"},    {"lerp", 3, Op::Lerp, "lerp(from,to,amount)"},
    {"ease", 1, Op::Ease, "ease(x)"}, {"sin", 1, Op::Sin, "sin(x)"},
    {"min", 2, Op::Min, "min(a,b)"},  {"max", 2, Op::Max, "max(a,b)"},
};

const Call* call_of(std::string_view name) {
    for (const Call& c : kCalls)
        if (c.name == name) return &c;
    return nullptr;
}

// Cut at 40 characters, so a long stretch of unread text still makes a short error line.
std::string quoted(std::string_view text) {
    return "'" + std::string(text.substr(0, 40)) + "'";
}

// A recursive descent over the text: sum calls product, product calls unary, unary calls primary,
// and brackets and calls lead back to sum. Each operand's steps are appended before its
// operator's, so "1+0.012*wave" becomes 1, 0.012, wave, Multiply, Add. The steps go straight into
// the clip's shared code, and a failure leaves a partial sum there, which finish() cuts off again.
class Compiler {
public:
    Compiler(std::string_view text, std::span<const std::string_view> style, TermCode& code)
        : text_(text), style_(style), code_(code) {}

    // Appends the whole text's steps; false (with problem_ set) when it is not a sum.
    bool run() {
        skip_blanks();
        if (at_end()) return fail("nothing written");
        if (!sum(0)) return false;
        skip_blanks();
        // A complete sum can end before the text does, as in "1 2" or "2)"; what is left over is
        // reported rather than dropped.
        if (!at_end()) return fail("unexpected " + quoted(text_.substr(i_)));
        return true;
    }

    const std::string& problem() const { return problem_; }
    bool uses_style() const { return uses_style_; }

private:
    // The first problem is kept, as it is the one nearest the mistake. The false result lets
    // callers write `return fail(...)`.
    bool fail(std::string what) {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }
    bool at_end() const { return i_ >= text_.size(); }
    // The end reads as '\0', which matches none of the characters the parser looks for.
    char peek() const { return at_end() ? '\0' : text_[i_]; }
    void skip_blanks() {
        while (!at_end() && (text_[i_] == ' ' || text_[i_] == '\t')) ++i_;
    }
    // Blanks are skipped even when c is not there, so after a refusal the position is already at
    // the next thing written.
    bool take(char c) {
        skip_blanks();
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    void emit(Op op, float number = 0.0f, uint8_t index = 0) {
        code_.steps.push_back({op, index, number});
    }

    // The operator is emitted as soon as its right side is done, which groups to the left: "a-b-c"
    // gives a, b, Subtract, c, Subtract, that is (a-b)-c.
    bool sum(int depth) {
        if (depth > kMaxNesting) return fail("nested too deeply");
        if (!product(depth)) return false;
        while (true) {
            if (take('+')) {
                if (!product(depth)) return false;
                emit(Op::Add);
            } else if (take('-')) {
                if (!product(depth)) return false;
                emit(Op::Subtract);
            } else {
                return true;
            }
        }
    }

    bool product(int depth) {
        if (!unary(depth)) return false;
        while (true) {
            if (take('*')) {
                if (!unary(depth)) return false;
                emit(Op::Multiply);
            } else if (take('/')) {
                if (!unary(depth)) return false;
                emit(Op::Divide);
            } else {
                return true;
            }
        }
    }

    // The minus takes only the operand after it, so "-a*b" negates a and then multiplies. That is
    // the step order shape_of looks for as NegatedProduct.
    bool unary(int depth) {
        if (take('-')) {
            const size_t operand = code_.steps.size();
            if (!unary(depth + 1)) return false;
            // A negative number is one: "-6" is the literal -6 in C++ too.
            TermStep& last = code_.steps.back();
            // Exactly one new step, and that a Number, has its sign flipped in place: "-pi" and
            // "-(6)" fold too, and "--6" ends as 6. A style number or phase function is known only
            // when run, so it gets a Negate step.
            if (code_.steps.size() == operand + 1 && last.op == Op::Number)
                last.number = -last.number;
            else
                emit(Op::Negate);
            return true;
        }
        return primary(depth);
    }

    bool primary(int depth) {
        if (depth > kMaxNesting) return fail("nested too deeply");
        skip_blanks();
        if (at_end()) return fail("a number or a name missing at the end");
        const char c = peek();
        // Brackets emit no step of their own; the order of the steps inside already holds the
        // grouping.
        if (take('(')) {
            if (!sum(depth + 1)) return false;
            return take(')') || fail("')' missing");
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            const std::optional<float> n = number_word();
            if (!n) return false;
            emit(Op::Number, *n);
            return true;
        }
        const std::string_view name = name_word();
        if (name.empty()) return fail("unexpected " + quoted(text_.substr(i_)));
        return named(name, depth);
    }

    // Digits and dots are gathered freely and parse_float judges the whole word, so "1.2.3" is
    // reported as one bad number, not as 1.2 with something after it.
    std::optional<float> number_word() {
        const size_t from = i_;
        while (!at_end() && ((peek() >= '0' && peek() <= '9') || peek() == '.')) ++i_;
        // The exponent is taken in only when a digit follows, with or without a sign. "2e-3" is
        // one number, while "2e" reads as 2 and leaves the "e" to be reported as unexpected.
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            size_t j = i_ + 1;
            if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
            if (j < text_.size() && text_[j] >= '0' && text_[j] <= '9') {
                i_ = j;
                while (!at_end() && peek() >= '0' && peek() <= '9') ++i_;
            }
        }
        const std::string_view word = text_.substr(from, i_ - from);
        const std::optional<float> n = parse_float(word);
        if (!n) fail(quoted(word) + " is not a number");
        return n;
    }

    // A number written as a call's argument: maybe negative, nothing else.
    std::optional<float> signed_number(std::string_view form) {
        const bool negative = take('-');
        skip_blanks();
        const char c = peek();
        if (!((c >= '0' && c <= '9') || c == '.')) {
            fail(std::string(form));
            return std::nullopt;
        }
        const std::optional<float> n = number_word();
        if (!n) return std::nullopt;
        return negative ? -*n : *n;
    }

    std::string_view name_word() {
        const size_t from = i_;
        // A digit may follow in a name but not start it; primary has already sent words that start
        // with a digit to number_word.
        while (!at_end() && ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z') ||
                             peek() == '_' || (i_ > from && peek() >= '0' && peek() <= '9')))
            ++i_;
        return text_.substr(from, i_ - from);
    }

    // Equal functions share one slot, so "wave", "wave(1)" and "wave(1,0)" in one clip are worked
    // out once. The step holds the slot's index, and the limit keeps phases_at inside an array of
    // kMaxPhaseFunctions values.
    bool phase(PhaseFunction f) {
        auto& phases = code_.phases;
        auto at = std::find(phases.begin(), phases.end(), f);
        if (at == phases.end()) {
            if (phases.size() >= kMaxPhaseFunctions)
                return fail("more than " + std::to_string(kMaxPhaseFunctions) +
                            " different phase functions in one clip");
            at = phases.insert(phases.end(), f);
        }
        emit(Op::Phase, 0.0f, static_cast<uint8_t>(at - phases.begin()));
        return true;
    }

    bool named(std::string_view name, int depth) {
        using Kind = PhaseFunction::Kind;
        if (name == "wave") {
            // A bare "wave" is one cycle with no offset. The arguments are plain numbers, not
            // sums, because they are stored in the PhaseFunction, which is worked out from u alone
            // before any step runs.
            PhaseFunction f{Kind::Wave, 1.0f, 0.0f};
            if (take('(')) {
                const std::optional<float> cycles = signed_number(kWaveForm);
                if (!cycles) return false;
                f.cycles = *cycles;
                if (take(',')) {
                    const std::optional<float> phase = signed_number(kWaveForm);
                    if (!phase) return false;
                    f.phase = *phase;
                }
                if (!take(')')) return fail("wave(cycles) or wave(cycles,phase): ')' missing");
            }
            return phase(f);
        }
        if (name == "kick") {
            constexpr std::string_view form = "kick takes numbers: kick(attack,release)";
            if (!take('(')) return fail(std::string(form));
            PhaseFunction f{Kind::Kick};
            const std::optional<float> attack = signed_number(form);
            if (!attack) return false;
            if (!take(',')) return fail("kick(attack,release): ',' missing");
            const std::optional<float> release = signed_number(form);
            if (!release) return false;
            if (!take(')')) return fail("kick(attack,release): ')' missing");
            // Strict bounds keep both divisors in PhaseFunction::at, attack and release - attack,
            // above zero.
            if (!(*attack > 0.0f && *attack < *release))
                return fail("kick(attack,release): 0 < attack < release");
            f.attack = *attack;
            f.release = *release;
            return phase(f);
        }
        skip_blanks();
        // Without a bracket, ease is a phase function of u; with one, it is a call on any sum.
        // This has to come before call_of, which knows the name too, and the blanks are skipped
        // first so that "ease (u)" still counts as a call.
        if (name == "ease" && peek() != '(') return phase({Kind::Ease});
        if (name == "arc") return phase({Kind::Arc});
        if (name == "u") return phase({Kind::Phase});
        if (name == "pi") {
            // Emitted as a plain number, so a minus folds into it and shape_of sees it as a value.
            emit(Op::Number, 0.5f * kTau);
            return true;
        }
        if (const Call* call = call_of(name)) {
            if (!take('(')) return fail(std::string(call->form) + ": '(' missing");
            // Each argument is a full sum that leaves one value on the stack, in the order the
            // step expects them.
            for (int a = 0; a < call->args; ++a) {
                if (a > 0 && !take(',')) return fail(std::string(call->form) + ": ',' missing");
                if (!sum(depth + 1)) return false;
            }
            if (!take(')')) return fail(std::string(call->form) + ": ')' missing");
            emit(call->op);
            return true;
        }
        // Looked up last, so a style number with the name of a built-in function is never reached.
        // The index is the place in `style`, and run reads the caller's array in that same order.
        for (size_t s = 0; s < style_.size(); ++s) {
            if (style_[s] != name) continue;
            uses_style_ = true;
            emit(Op::Style, 0.0f, static_cast<uint8_t>(s));
            return true;
        }
        std::string known;
        // Builds ", a, b"; the replace below turns the first comma into a colon, giving "or a
        // style number: a, b".
        for (std::string_view s : style_) known += ", " + std::string(s);
        return fail(quoted(name) +
                    " is not a number, u, pi, wave, ease, arc, kick, abs, lerp, sin, min, max" +
                    (known.empty() ? std::string(" (this plan has no style numbers)")
                                   : " or a style number" + known.replace(0, 1, ":")));
    }

    std::string_view text_;
    size_t i_ = 0;
    std::span<const std::string_view> style_;
    TermCode& code_;
    std::string problem_;
    bool uses_style_ = false;
};

// How high the steps stack up; 0 when they do not leave exactly one value.
int stack_height(std::span<const TermStep> steps) {
    int top = 0;
    int highest = 0;
    for (const TermStep& s : steps) {
        switch (s.op) {
            case Op::Number:
            case Op::Style:
            case Op::Phase:
                ++top;
                break;
            case Op::Negate:
            case Op::Abs:
            case Op::Ease:
            case Op::Sin:
                break;
            case Op::Add:
            case Op::Subtract:
            case Op::Multiply:
            case Op::Divide:
            case Op::Min:
            case Op::Max:
                --top;
                break;
            case Op::Lerp:
                top -= 2;
                break;
        }
        if (top < 1) return 0;
        highest = std::max(highest, top);
    }
    return top == 1 ? highest : 0;
}

bool is_value(const TermStep& s) {
    return s.op == Op::Number || s.op == Op::Style || s.op == Op::Phase;
}

// The steps must match a pattern in full, length included. "-(4+2*wave(2,0.5))" is value, value,
// value, Multiply, Add, Negate: a NegatedSum. "-0.05*kick(0.08,0.5)" is a Product, since its minus
// was folded into the number. A new shape needs its own case in run.
TermRange::Shape shape_of(std::span<const TermStep> s) {
    using Shape = TermRange::Shape;
    const auto ops = [&](std::initializer_list<int> pattern) {  // -1: a value
        if (pattern.size() != s.size()) return false;
        size_t i = 0;
        for (int p : pattern) {
            if (p < 0 ? !is_value(s[i]) : s[i].op != static_cast<Op>(p)) return false;
            ++i;
        }
        return true;
    };
    const int mul = static_cast<int>(Op::Multiply);
    const int add = static_cast<int>(Op::Add);
    const int neg = static_cast<int>(Op::Negate);
    const int abs = static_cast<int>(Op::Abs);
    if (ops({-1})) return Shape::Value;
    if (ops({-1, -1, mul})) return Shape::Product;
    if (ops({-1, -1, abs, mul})) return Shape::ProductOfAbs;
    if (ops({-1, neg, -1, mul})) return Shape::NegatedProduct;
    if (ops({-1, -1, -1, mul, add})) return Shape::SumOfProduct;
    if (ops({-1, -1, -1, mul, add, neg})) return Shape::NegatedSum;
    return Shape::General;
}

// The shared end of both compile functions. On success the range covers everything from `first`
// on; on failure those steps are removed, so the ranges of channels compiled earlier still hold
// and the next one starts where this one did.
TermCompile finish(TermCode& code, size_t first, TermCompile out) {
    if (out.problem.empty()) {
        out.range = {static_cast<uint32_t>(first),
                     static_cast<uint32_t>(code.steps.size() - first)};
        const int height =
            stack_height(std::span<const TermStep>(code.steps).subspan(first, out.range.count));
        if (height == 0) out.problem = "not a sum";
        if (height > kMaxStack) out.problem = "too many brackets open at once";
        out.range.shape =
            shape_of(std::span<const TermStep>(code.steps).subspan(first, out.range.count));
    }
    if (!out.problem.empty()) {
        code.steps.resize(first);
        out.range = {};
    }
    return out;
}

}  // namespace

// For kick(0.08,0.5), u = 0.04 is halfway up and gives ease(0.5); u = 0.29 is halfway down and
// gives 1 - ease(0.5).
float PhaseFunction::at(float u) const {
    switch (kind) {
        case Kind::Wave:
            return wave(u, cycles, phase);
        case Kind::Ease:
            return ease(u);
        case Kind::Arc:
            return std::sin(0.5f * kTau * kvx::clamp01(u));  // 0 -> 1 -> 0
        case Kind::Kick:                                     // a sharp rise that eases back
            if (u < attack) return ease(u / attack);
            return 1.0f - ease((u - attack) / (release - attack));
        case Kind::Phase:
            return u;
    }
    return 0.0f;
}

// Call this with the pose's u before run, which reads Phase steps from `out` by slot.
void TermCode::phases_at(float u, float* out) const {
    for (size_t i = 0; i < phases.size(); ++i) out[i] = phases[i].at(u);
}

// The range must come from a successful compile into this same TermCode and must not be empty:
// with no steps, nothing would be written to the stack before stack[0] is returned. Both ways
// through give the same float, as the shapes do the same operations in the same order.
float TermCode::run(TermRange range, const float* phase_values, const float* style) const {
    const TermStep* s = steps.data() + range.first;
    const auto value = [&](const TermStep& v) {
        return v.op == Op::Number ? v.number : (v.op == Op::Style ? style : phase_values)[v.index];
    };
    using Shape = TermRange::Shape;
    switch (range.shape) {
        case Shape::Value:
            return value(s[0]);
        case Shape::Product:
            return value(s[0]) * value(s[1]);
        case Shape::ProductOfAbs:
            return value(s[0]) * std::abs(value(s[1]));
        case Shape::NegatedProduct:
            // s[1] is the Negate step, so the second value is at s[2].
            return -value(s[0]) * value(s[2]);
        case Shape::SumOfProduct:
            return value(s[0]) + value(s[1]) * value(s[2]);
        case Shape::NegatedSum:
            return -(value(s[0]) + value(s[1]) * value(s[2]));
        case Shape::General:
            break;
    }
    float stack[kMaxStack];
    int top = 0;
    // `top` is one past the highest value. There are no bounds checks here because finish() has
    // already refused sums that run short of operands or rise above kMaxStack.
    for (const TermStep* end = s + range.count; s != end; ++s) {
        switch (s->op) {
            case Op::Number:
                stack[top++] = s->number;
                break;
            case Op::Style:
                stack[top++] = style[s->index];
                break;
            case Op::Phase:
                stack[top++] = phase_values[s->index];
                break;
            case Op::Negate:
                stack[top - 1] = -stack[top - 1];
                break;
            case Op::Abs:
                stack[top - 1] = std::abs(stack[top - 1]);
                break;
            case Op::Add:
                // After the decrement stack[top] is the right operand and stack[top - 1] the left,
                // which the result overwrites.
                --top;
                stack[top - 1] = stack[top - 1] + stack[top];
                break;
            case Op::Subtract:
                --top;
                stack[top - 1] = stack[top - 1] - stack[top];
                break;
            case Op::Multiply:
                --top;
                stack[top - 1] = stack[top - 1] * stack[top];
                break;
            case Op::Divide:
                --top;
                stack[top - 1] = stack[top - 1] / stack[top];
                break;
            case Op::Min:
                --top;
                stack[top - 1] = std::min(stack[top - 1], stack[top]);
                break;
            case Op::Max:
                --top;
                stack[top - 1] = std::max(stack[top - 1], stack[top]);
                break;
            case Op::Lerp:
                // From, to and amount now lie at top - 1, top and top + 1.
                top -= 2;
                stack[top - 1] = kvx::lerp(stack[top - 1], stack[top], stack[top + 1]);
                break;
            case Op::Ease:
                stack[top - 1] = ease(stack[top - 1]);
                break;
            case Op::Sin:
                stack[top - 1] = std::sin(stack[top - 1]);
                break;
        }
    }
    return stack[0];
}

TermCompile compile_terms(std::string_view text, std::span<const std::string_view> style,
                          TermCode& code) {
    const size_t first = code.steps.size();
    Compiler c(text, style, code);
    c.run();
    return finish(code, first, {{}, c.uses_style(), c.problem()});
}

// Each text is compiled as a whole sum, so neither needs brackets: "1+2" times "3" gives 9, not 7.
TermCompile compile_product(std::string_view value, std::string_view factor,
                            std::span<const std::string_view> style, TermCode& code) {
    const size_t first = code.steps.size();
    Compiler v(value, style, code);
    Compiler f(factor, style, code);
    // When `value` fails, `factor` is not compiled at all, and the problem reported is the
    // value's.
    if (v.run() && f.run()) code.steps.push_back({Op::Multiply, 0, 0.0f});
    const std::string problem = !v.problem().empty() ? v.problem() : f.problem();
    return finish(code, first, {{}, v.uses_style() || f.uses_style(), problem});
}

}  // namespace content::rig
