#pragma once

#include <cstdint>
#include <string>

namespace progress {

// The one-time prize in coins for finishing every level, and the "+1000" its popups show.
inline constexpr int32_t CompletionPrize = 1000;
inline std::string prize_text() {
    return "+" + std::to_string(CompletionPrize);
}

}  // namespace progress
