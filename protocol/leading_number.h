#pragma once

#include <cstdint>
#include <string_view>

namespace fancfg::protocol {

// The decimal number a text starts with: leading blanks (space, tab, CR, LF, VT, FF) skipped, an
// optional sign, then digits up to the first other character. A text without digits gives 0.
// Values beyond the range of int64 saturate instead of overflowing.
std::int64_t LeadingNumber(std::string_view text);

// The value a threshold item sends: its leading number modulo 256 ("300 degrees" gives 44,
// "-5" gives 251).
std::uint8_t ThresholdValue(std::string_view itemText);

}  // namespace fancfg::protocol
