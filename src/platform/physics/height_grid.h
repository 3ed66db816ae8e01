#pragma once

#include <vector>

namespace kvx {

// Terrain heights on a regular grid: `columns` samples along the terrain's local X, `rows` along
// its local Z, `cell_x` and `cell_z` apart. Sample (0, 0) sits at the terrain object's origin.
struct HeightGrid {
    int columns = 0;
    int rows = 0;
    float cell_x = 1.0f;
    float cell_z = 1.0f;
    std::vector<float> heights;  // row by row: heights[row * columns + column]

    // At least 2 x 2 samples, positive cell sizes, one finite height per sample.
    bool valid() const;
    float width() const { return static_cast<float>(columns - 1) * cell_x; }
    float length() const { return static_cast<float>(rows - 1) * cell_z; }
    float sample(int column, int row) const { return heights[row * columns + column]; }
    float min_height() const;
    float max_height() const;
    // Whether (x, z), measured from sample (0, 0), lies on the grid.
    bool contains(float x, float z) const;
    // Bilinear height between the four samples around (x, z); points off the grid take the
    // nearest edge.
    float height_at(float x, float z) const;
};

}  // namespace kvx
