#include "platform/core/random.h"

#include <utility>

namespace kvx {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54;
}  // namespace

// Seeding as in the reference generator, so seed 42 reproduces its published first outputs.
void Random::seed(uint64_t seed) {
    state_ = 0;
    inc_ = (kStream << 1u) | 1u;
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Random::next_u32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::below(uint32_t n) {
    // 2^32 mod n values at the bottom would make the low results more likely: draw again.
    const uint32_t threshold = (0u - n) % n;
    for (;;) {
        const uint32_t r = next_u32();
        if (r >= threshold) return r % n;
    }
}

double Random::unit() {
    return double(next_u32() >> 8u) / 16777215.0;
}

int Random::range_int(int n) {
    return n > 0 ? int(below(uint32_t(n))) : 0;
}

int Random::range_int(int lo, int hi_exclusive) {
    if (hi_exclusive <= lo) return lo;
    const auto span = uint32_t(int64_t(hi_exclusive) - int64_t(lo));
    return int(int64_t(lo) + int64_t(below(span)));
}

float Random::range_float(float a, float b) {
    if (a > b) std::swap(a, b);
    const auto r = float(double(a) + (double(b) - double(a)) * unit());
    return r < a ? a : (r > b ? b : r);
}

float Random::value() {
    return float(unit());
}

}  // namespace kvx
