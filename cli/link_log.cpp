/*
 * Frames sent, not sent and received go to the serial recorder as link events. Dropped bytes
 * bypass it and are added to the log directly, so that their meaning can be prefixed with the note
 * that they answer nothing asked.
 */
#include "cli/link_log.h"

#include "protocol/frame_formatter.h"

namespace fancfg::cli {

using serial::LinkEventKind;

void LinkLog::Sent(std::span<const std::uint8_t> frame) {
    recorder_.OnLinkEvent({LinkEventKind::Written, port_, frame});
}

void LinkLog::NotSent(std::span<const std::uint8_t> frame, std::string_view why) {
    recorder_.OnLinkEvent({LinkEventKind::WriteFailed, port_, frame, why});
}

void LinkLog::Received(std::span<const std::uint8_t> reply) {
    recorder_.OnLinkEvent({LinkEventKind::Read, port_, reply});
}

void LinkLog::Dropped(std::span<const std::uint8_t> bytes) {
    auto described = protocol::FormatRead(bytes);
    log_.Add(comm_log::EntryKind::Read, port_, std::move(described.hex),
             "dropped, answers nothing asked: " + described.meaning);
}

}  // namespace fancfg::cli
