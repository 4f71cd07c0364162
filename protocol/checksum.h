#pragma once

#include <cstdint>

namespace fancfg::protocol {

// Two's complement of the 8-bit sum of the first `count` bytes, so that a finished frame,
// checksum included, sums to zero modulo 256.
std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::uint8_t count);

}  // namespace fancfg::protocol
