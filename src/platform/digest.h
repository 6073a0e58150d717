#pragma once
// Message digests, for settings that must not hold a secret in plain text.
#include <string>
#include <string_view>

namespace tw {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace tw
