#pragma once
// What one read of the port says: the reply it carries, its code, the parameter and value it
// reports, worked out once for the panel, the log and fancfg-cli alike.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/commands.h"
#include "protocol/parameter_table.h"
#include "protocol/response_frame.h"

namespace fancfg::protocol {

// A well-formed reply is framed as a command is: a start byte ('<' where commands have '>'), the
// node, n (the number of data bytes after the code), 0x0F, the code, n data bytes and a checksum
// that makes the whole reply sum to zero.
inline constexpr std::uint8_t kReplyStartByte = 0x3C;
inline constexpr std::size_t kReplyLengthAt = 2;
// The five header bytes and the checksum around the data.
inline constexpr std::size_t kReplyFraming = 6;

struct Reply {
    // Where the reply starts in the read.
    std::size_t offset = 0;
    // Its length when it is well-formed; nothing when no reply of the read is, and the read is
    // taken from its fixed positions as it came.
    std::optional<std::size_t> framedLength;
    // The reply's bytes; positions past them read as zero.
    ResponseFrame frame;
    std::uint8_t code = 0;
    // The request this reply answers; null for RSP_SHOW_CONFIG and for codes no request asks for.
    const CommandInfo* answers = nullptr;
    // The configuration parameter a single-parameter reply reports; null for every other reply.
    const ParameterRow* row = nullptr;

    std::uint8_t Value() const { return frame.Value(); }
    // A reply the panel acts on: the answer to one of its requests, or the record display.
    bool Known() const;
};

// Every reply a request asks for carries the firmware, the record or one parameter's value.
constexpr bool EveryReplyHasAReading() {
    for (const auto& command : kCommandTable) {
        if (command.replyCode && *command.replyCode != CMD_GET_FIRMWARE_VERSION &&
            *command.replyCode != CMD_GET_ALL && !RowIndexAnswering(*command.replyCode)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryReplyHasAReading());

// The first well-formed reply of a read; when none is, the read itself from byte 0, read at the
// fixed positions as the controller's replies have always been read.
Reply ReadReply(std::span<const std::uint8_t> read);

// The length of the well-formed reply a read starts with, once it is all in; nothing when the read
// starts with none. Whenever there is one, it is the reply ReadReply takes: a reader waiting for
// the rest of a reply asks this after each chunk, at the cost of one look rather than a scan.
std::optional<std::size_t> LeadingReplyLength(std::span<const std::uint8_t> read);

// Every well-formed reply of a read, in order; when none is, the read itself as ReadReply takes
// it. A reply that comes late shares its read with the answer to the next request: both count.
std::vector<Reply> ReadReplies(std::span<const std::uint8_t> read);

// What the panel's result column shows for a single-parameter reply in this input mode
// ("75 Percent", "+12vdc", "No "); empty for any other reply.
std::string ShownWords(const Reply& reply, std::uint8_t inputSelection);

}  // namespace fancfg::protocol
