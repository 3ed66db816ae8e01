#pragma once

#include <string>
#include <string_view>

namespace kvx {

// Outside text quoted back in a log line or an error: printable ASCII, at most `max_chars`
// characters, with "..." when cut. Other bytes show as '?'.
std::string text_excerpt(std::string_view text, size_t max_chars = 40);

}  // namespace kvx
