#pragma once

#include <cstdint>

namespace progress {

// Two's-complement sums, as the game's 32-bit counters have always behaved on the device: the
// unsigned add wraps without undefined behaviour and the conversion back is modular.
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace progress
