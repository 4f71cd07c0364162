/*
 * Adds the bytes with 8-bit wraparound and negates the sum: 0x58 gives 0xA8, 0 gives 0.
 */
#include "protocol/checksum.h"

namespace fancfg::protocol {

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::uint8_t count) {
    std::uint8_t sum = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    return static_cast<std::uint8_t>(0x100 - sum);
}

}  // namespace fancfg::protocol
