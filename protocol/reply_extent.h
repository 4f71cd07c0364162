#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/response_frame.h"

namespace fancfg::protocol {

// How many bytes of a reply with this code carry what the utility reads: the reply code in
// byte 4, a value in byte 5, the firmware text in bytes 5 to 9, the record in bytes 8 to 22.
// A reply may be longer (a controller may add a checksum); nothing beyond this is relied on.
constexpr std::size_t ReplyBytesUsed(std::uint8_t replyCode) {
    if (replyCode == CMD_GET_ALL) {
        return kGetAllReplyOffset + kRecordSize;
    }
    if (replyCode == CMD_GET_FIRMWARE_VERSION) {
        return ResponseFrame::kFirmwareAt + ResponseFrame::kFirmwareLength;
    }
    // A get whose reply carries its own code: one value. By position, as the static_asserts
    // below need (see CommandIndex).
    if (const auto at = CommandIndex(replyCode); at && kCommandTable[*at].replyCode == replyCode) {
        return ResponseFrame::kValueAt + 1;
    }
    // A code that asks for nothing (RSP_SHOW_CONFIG among them): only the code itself is known.
    return ResponseFrame::kCodeAt + 1;
}

static_assert(ReplyBytesUsed(CMD_GET_ALL) == 23);
static_assert(ReplyBytesUsed(CMD_GET_FIRMWARE_VERSION) == 10);
static_assert(ReplyBytesUsed(CMD_GET_START_RUN_TIME) == 6);
static_assert(ReplyBytesUsed(RSP_SHOW_CONFIG) == 5);

}  // namespace fancfg::protocol
