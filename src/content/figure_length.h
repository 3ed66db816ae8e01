#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

// A figure's lengths (and angles) may be written in the level's measures, so a figure fits any
// maze: "0.96cell", "0.5cell-0.15", "wall+8", "0.6arch" with `arch` a measure of the file. The
// terms add up from left to right, each a number times its unit, the same sums the game's own
// code would write, so a value moved into a file stays the same float.
namespace content {

// The units every figure knows, before the measures its file names: the cell's side, the wall's
// height, and the whole maze's width (along x) and depth (along z).
inline constexpr std::array<std::string_view, 4> kFigureUnits{"cell", "wall", "maze_width",
                                                              "maze_depth"};

struct FigureLength {
    struct Term {
        float times = 0.0f;
        int unit = -1;  // into the unit values; -1: a plain number
    };
    std::vector<Term> terms;

    // Its value with the units at `units` (those of kFigureUnits, then the file's measures in
    // order).
    float value(std::span<const float> units) const;
    // A single plain number: the same at any place.
    bool plain() const { return terms.size() == 1 && terms[0].unit < 0; }
};

using FigureLengths3 = std::array<FigureLength, 3>;
using FigureLengths2 = std::array<FigureLength, 2>;

// Reads a length; `names` are the units it may use (kFigureUnits, then the file's measures).
// Nothing when the text is not a sum of numbers and units.
std::optional<FigureLength> parse_figure_length(std::string_view text,
                                                std::span<const std::string> names);
// "x,y,z" (n = 3) or "x,y" (n = 2), each a length; the unused parts stay empty.
std::optional<std::array<FigureLength, 3>> parse_figure_lengths(std::string_view text, int n,
                                                                std::span<const std::string> names);

kvx::Vec3 figure_value(const FigureLengths3& v, std::span<const float> units);

// A measure line: a length of its own that later lines use as a unit, maybe picked by the cell
// among `steps` values and held between `min` and `max`.
struct FigureMeasure {
    std::string name;
    FigureLength value;  // 0 when the line gives none
    int steps = 0;       // 0: one value everywhere
    FigureLength step;   // 1 when the line gives none
    float per = 1.0f;
    int bits = 0;
    std::optional<FigureLength> scale, min, max;

    // With the units before it at `units`; `pick` is the place's cell number.
    float value_at(std::span<const float> units, uint32_t pick) const;
};

}  // namespace content
