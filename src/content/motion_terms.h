#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One channel of a motion, written as the sum it is ("1+0.012*wave", "-(4+2*wave(2,0.5))",
// "lerp(-15,12,ease)", "-stride*wave", "-0.05*kick(0.08,0.5)", "2.5*u/0.2"): compiled once into
// steps on a small stack, run in the order written, so a channel gives the very float the same sum
// written in C++ gives.
namespace content::rig {

// A function of the clip's phase u (0 to 1), worked out once a pose however often it is used.
struct PhaseFunction {
    enum class Kind : uint8_t { Wave, Ease, Arc, Kick, Phase };
    Kind kind = Kind::Wave;
    float cycles = 1.0f;  // a wave's
    float phase = 0.0f;
    float attack = 0.0f;  // a kick's: up by `attack`, back down by `release`
    float release = 0.0f;
    float at(float u) const;
    bool operator==(const PhaseFunction&) const = default;
};

struct TermStep {
    enum class Op : uint8_t {
        Number,
        Style,
        Phase,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Abs,
        Lerp,
        Ease,
        Sin,
        Min,
        Max,
    };
    Op op = Op::Number;
    uint8_t index = 0;  // a style number's or a phase function's
    float number = 0.0f;
};

// Where one channel's steps are in its clip's list; none: the channel keeps its default. The
// shapes most channels take are run straight, in the same operations.
struct TermRange {
    enum class Shape : uint8_t {
        General,
        Value,            // a
        Product,          // a*b
        ProductOfAbs,     // a*abs(b)
        NegatedProduct,   // -a*b
        SumOfProduct,     // a+b*c
        NegatedSum,       // -(a+b*c)
    };
    uint32_t first = 0;
    uint32_t count = 0;
    Shape shape = Shape::General;
    bool empty() const { return count == 0; }
};

inline constexpr size_t kMaxPhaseFunctions = 32;  // different ones in one clip
inline constexpr size_t kMaxStyleNumbers = 4;

// The steps and phase functions of one clip, channel after channel.
struct TermCode {
    std::vector<TermStep> steps;
    std::vector<PhaseFunction> phases;

    // The phase functions' values at u, into `out` (kMaxPhaseFunctions long).
    void phases_at(float u, float* out) const;
    float run(TermRange range, const float* phase_values, const float* style) const;
};

// Compiles `text` onto the end of `code`; an empty answer when it compiles, else the problem
// ("'wav' is not a number, ..."). `style` names the style numbers, in their order.
struct TermCompile {
    TermRange range;
    bool uses_style = false;
    std::string problem;
};
TermCompile compile_terms(std::string_view text, std::span<const std::string_view> style,
                          TermCode& code);
// `value` times `factor`, both compiled onto the end of code as one channel.
TermCompile compile_product(std::string_view value, std::string_view factor,
                            std::span<const std::string_view> style, TermCode& code);

}  // namespace content::rig
