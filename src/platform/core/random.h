#pragma once

#include <cstdint>

namespace kvx {

// The game's one seedable random source: PCG32 (XSH RR, 64-bit state, fixed stream 54), with our
// own mappings to ranges so a seed gives the same numbers on every compiler and library.
class Random {
public:
    explicit Random(uint64_t seed = 0) { this->seed(seed); }

    void seed(uint64_t seed);

    uint32_t next_u32();
    // Uniform in [0, n); 0 when n <= 0. Unbiased (rejection of the short last block).
    int range_int(int n);
    // Uniform in [lo, hi_exclusive); lo when hi_exclusive <= lo.
    int range_int(int lo, int hi_exclusive);
    // Uniform in [a, b], both ends included; the bounds may come in either order.
    float range_float(float a, float b);
    // Uniform in [0, 1], both ends included (24-bit steps).
    float value();

private:
    uint32_t below(uint32_t n);  // uniform in [0, n), n > 0
    double unit();               // k / (2^24 - 1) for a 24-bit k

    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace kvx
