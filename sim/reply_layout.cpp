/*
 * Lays out the controller's replies as header, data and checksum. The value, firmware and record
 * variants only prepare the data and leave the framing to BuildReply.
 */
#include "sim/reply_layout.h"

#include <algorithm>
#include <array>

#include "protocol/checksum.h"

namespace fancfg::sim {

std::vector<std::uint8_t> BuildReply(std::uint8_t node, std::uint8_t code,
                                     std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> reply(kReplyHeaderSize + data.size() + 1);
    reply[0] = kReplyStartByte;
    reply[1] = node;
    // Counts the data alone, without header or checksum. It is a single byte, so the data must not
    // exceed 255 bytes.
    reply[kReplyLengthAt] = static_cast<std::uint8_t>(data.size());
    reply[3] = kReplyByte3;
    reply[kReplyCodeAt] = code;
    std::copy(data.begin(), data.end(), reply.begin() + kReplyDataAt);
    const std::size_t checksumAt = reply.size() - 1;
    // Computed last, once the bytes before it are final; its index equals their number.
    reply[checksumAt] =
        protocol::FrameChecksum(reply.data(), static_cast<std::uint8_t>(checksumAt));
    return reply;
}

std::vector<std::uint8_t> ValueReply(std::uint8_t node, std::uint8_t code, std::uint8_t value) {
    const std::array<std::uint8_t, 1> data{value};
    return BuildReply(node, code, data);
}

std::vector<std::uint8_t> FirmwareReply(std::uint8_t node, std::uint8_t code,
                                        std::string_view text) {
    // No terminator is added; the length byte tells where the text ends.
    std::vector<std::uint8_t> data(text.begin(), text.end());
    return BuildReply(node, code, data);
}

std::vector<std::uint8_t> RecordReply(std::uint8_t node, std::uint8_t code,
                                      const protocol::ConfigRecord& record) {
    // Zero-initialised, so the padding ahead of the record is sent as zeros.
    std::array<std::uint8_t, kRecordPadding + protocol::kRecordSize> data{};
    std::copy(record.bytes.begin(), record.bytes.end(), data.begin() + kRecordPadding);
    return BuildReply(node, code, data);
}

}  // namespace fancfg::sim
