#pragma once
// The one description of how the simulated controller answers.
//
// The utility reads only byte 4 and the data positions of protocol/response_frame.h; the other
// bytes are this controller's own choice, built so that a reply can be checked like a command:
//
//   byte 0        0x3C '<', start of a reply (commands start with '>', so the two directions
//                 cannot be mistaken for each other on a monitored line)
//   byte 1        node address of the answering controller (5)
//   byte 2        n, the number of data bytes that follow the reply code
//   byte 3        0x0F, as in commands
//   byte 4        reply code
//   bytes 5..4+n  data
//   byte 5+n      checksum: FrameChecksum over bytes 0..4+n, so the whole reply sums to zero
//
// Data per reply:
//   single-parameter get (0x17, 0x20, ...)  n = 1: the value in byte 5
//   0x08 firmware version                   n = 5: five printable characters in bytes 5..9
//   0x43 Get All, 0x68 stored configuration n = 18: bytes 5..7 zero, record byte k in byte 8+k
//
// Set and test commands get no reply, except Set All, which the controller acknowledges by
// showing what it stored (0x68).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/config_record.h"
#include "protocol/reply_reader.h"
#include "protocol/response_frame.h"

namespace fancfg::sim {

inline constexpr std::uint8_t kReplyStartByte = protocol::kReplyStartByte;
inline constexpr std::uint8_t kReplyByte3 = 0x0F;
inline constexpr std::size_t kReplyLengthAt = protocol::kReplyLengthAt;
inline constexpr std::size_t kReplyCodeAt = protocol::ResponseFrame::kCodeAt;
inline constexpr std::size_t kReplyDataAt = protocol::ResponseFrame::kValueAt;
inline constexpr std::size_t kReplyHeaderSize = kReplyDataAt;
// Zero bytes between the reply code and the record, so that the record lands where the
// utility reads it.
inline constexpr std::size_t kRecordPadding = protocol::kGetAllReplyOffset - kReplyDataAt;
inline constexpr std::size_t kRecordReplySize =
    kReplyHeaderSize + kRecordPadding + protocol::kRecordSize + 1;

static_assert(protocol::ResponseFrame::kFirmwareAt == kReplyDataAt);
static_assert(protocol::kGetAllReplyOffset >= kReplyDataAt);

// A reply with the given code and data, header and checksum as above.
std::vector<std::uint8_t> BuildReply(std::uint8_t node, std::uint8_t code,
                                     std::span<const std::uint8_t> data);
std::vector<std::uint8_t> ValueReply(std::uint8_t node, std::uint8_t code, std::uint8_t value);
// `text` holds exactly the five firmware characters.
std::vector<std::uint8_t> FirmwareReply(std::uint8_t node, std::uint8_t code,
                                        std::string_view text);
std::vector<std::uint8_t> RecordReply(std::uint8_t node, std::uint8_t code,
                                      const protocol::ConfigRecord& record);

}  // namespace fancfg::sim
