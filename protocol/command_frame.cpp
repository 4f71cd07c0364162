/*
 * Builds finished frames in one constructor, which both factories call with their payload: one
 * value byte or the 15-byte record.
 */
#include "protocol/command_frame.h"

#include <algorithm>

#include "protocol/checksum.h"
#include "protocol/commands.h"

namespace fancfg::protocol {

// Seven bytes surround the payload, six before it and the checksum after: 1 gives 8, 15 gives 22.
CommandFrame::CommandFrame(std::uint8_t node, std::uint8_t code,
                           std::span<const std::uint8_t> payload)
    : size_(payload.size() + 7) {
    bytes_[0] = kStartByte;
    bytes_[1] = node;
    bytes_[2] = static_cast<std::uint8_t>(payload.size());
    bytes_[3] = 0x0F;
    bytes_[4] = 0x01;
    bytes_[5] = code;
    std::copy(payload.begin(), payload.end(), bytes_.begin() + 6);
    const std::size_t checksumAt = size_ - 1;
    // Comes last because it covers every byte before it.
    bytes_[checksumAt] = FrameChecksum(bytes_.data(), static_cast<std::uint8_t>(checksumAt));
}

CommandFrame CommandFrame::Short(std::uint8_t node, std::uint8_t code, std::uint8_t value) {
    const std::array<std::uint8_t, 1> payload{value};
    return CommandFrame(node, code, payload);
}

CommandFrame CommandFrame::SetAll(std::uint8_t node, const ConfigRecord& record) {
    return CommandFrame(node, CMD_SET_ALL, record.bytes);
}

}  // namespace fancfg::protocol
