/*
 * Turns vectors into directions; a NaN length fails the comparison too and gives zero.
 */
#include "player/player_support.h"

namespace player {

kvx::Vec3 normalized_or_zero(const kvx::Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : kvx::Vec3(0.0f);
}

}  // namespace player
