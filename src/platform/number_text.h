#pragma once
// Strict reading of numbers typed on a command line or in a script: plain decimal only, the
// whole word used. No hex, no "inf"/"nan", no trailing junk ("3abc"), no wrap-around.
#include <cstdint>
#include <string_view>

namespace tw {

// [+-]digits[.digits][e[+-]digits] (or .digits); false unless finite.
bool parseDecimal(std::string_view text, double& out);
// [+-]digits fitting a 64-bit signed integer.
bool parseInteger(std::string_view text, std::int64_t& out);
// digits fitting a 64-bit unsigned integer (no sign at all).
bool parseUnsigned(std::string_view text, std::uint64_t& out);

}  // namespace tw
