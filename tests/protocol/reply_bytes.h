#pragma once
// Replies built byte by byte for the protocol tests, framed as the simulated controller frames
// them: '<' node n 0F code data checksum.

#include <cstdint>
#include <vector>

#include "protocol/value_lists.h"

namespace fancfg::protocol::test_bytes {

inline std::vector<std::uint8_t> Reply(std::uint8_t code, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> reply{0x3C, kNodeAddress, static_cast<std::uint8_t>(data.size()),
                                    0x0F, code};
    // Byte by byte: GCC 12 warns of a bounds fault that is not there when this is one insert.
    for (const auto b : data) {
        reply.push_back(b);
    }
    std::uint8_t sum = 0;
    for (const auto b : reply) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    reply.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return reply;
}

inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a,
                                        const std::vector<std::uint8_t>& b) {
    for (const auto byte : b) {
        a.push_back(byte);
    }
    return a;
}

}  // namespace fancfg::protocol::test_bytes
