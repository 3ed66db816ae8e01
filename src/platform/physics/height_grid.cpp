/*
 * Checks a grid of terrain heights and reads it: its lowest and highest sample, and the blended
 * height at a point. height_at() does no checking of its own and relies on what valid()
 * establishes, since a cell needs two samples each way.
 */
#include "platform/physics/height_grid.h"

#include <algorithm>
#include <cmath>

namespace kvx {

bool HeightGrid::valid() const {
    if (columns < 2 || rows < 2) return false;
    // Written as negated comparisons so that a NaN cell size fails too.
    if (!(cell_x > 0.0f) || !(cell_z > 0.0f) || !std::isfinite(cell_x) || !std::isfinite(cell_z))
        return false;
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return false;
    return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

float HeightGrid::min_height() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float HeightGrid::max_height() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

bool HeightGrid::contains(float x, float z) const {
    return x >= 0.0f && z >= 0.0f && x <= width() && z <= length();
}

float HeightGrid::height_at(float x, float z) const {
    const float fx = std::clamp(x / cell_x, 0.0f, static_cast<float>(columns - 1));
    const float fz = std::clamp(z / cell_z, 0.0f, static_cast<float>(rows - 1));
    // Capped so that sample i + 1 exists on the far edge: with 5 columns, fx = 4 gives i = 3 and
    // tx = 1, which is exactly the last column.
    const int i = std::min(static_cast<int>(fx), columns - 2);
    const int j = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - static_cast<float>(i);
    const float tz = fz - static_cast<float>(j);
    const float near_row = sample(i, j) * (1.0f - tx) + sample(i + 1, j) * tx;
    const float far_row = sample(i, j + 1) * (1.0f - tx) + sample(i + 1, j + 1) * tx;
    return near_row * (1.0f - tz) + far_row * tz;
}

}  // namespace kvx
