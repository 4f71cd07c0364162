/*
 * Turns one finished reply into the timed writes that carry it: noise first, then the reply once
 * or twice, in one chunk or cut into two.
 */
#include "sim/reply_shaping.h"

#include <array>

namespace fancfg::sim {

std::vector<std::uint8_t> GarbageBytes(std::size_t count) {
    static constexpr std::array<std::uint8_t, 4> kPattern{0xA5, 0x5A, 0xFF, 0x00};
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = kPattern[i % kPattern.size()];
    }
    return bytes;
}

std::vector<WireChunk> ShapeReply(std::span<const std::uint8_t> reply, const SimOptions& options) {
    if (options.dropReplies) {
        return {};
    }
    std::vector<std::uint8_t> wire = GarbageBytes(options.garbageBytes);
    // Taken before the reply is appended, so wire.size() is still the noise count: 7 noise bytes
    // and an 11-byte reply give 7 + 5 = 12. A doubled reply therefore has its second copy whole in
    // the second chunk.
    const std::size_t cut = wire.size() + reply.size() / 2;
    wire.insert(wire.end(), reply.begin(), reply.end());
    if (options.doubleReplies) {
        wire.insert(wire.end(), reply.begin(), reply.end());
    }
    if (options.splitPause.count() <= 0) {
        return {WireChunk{options.replyDelay, std::move(wire)}};
    }
    std::vector<WireChunk> chunks(2);
    chunks[0].pauseBefore = options.replyDelay;
    chunks[0].bytes.assign(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(cut));
    chunks[1].pauseBefore = options.splitPause;
    chunks[1].bytes.assign(wire.begin() + static_cast<std::ptrdiff_t>(cut), wire.end());
    return chunks;
}

}  // namespace fancfg::sim
