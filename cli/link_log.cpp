/*
 * Turns each event on a unit's line into an entry of the shared record under port_. Frames
 * written, not written and read go through recorder_; dropped bytes and missing replies go to log_
 * without it.
 */
#include "cli/link_log.h"

#include "comm_log/serial_recorder.h"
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

void LinkLog::Dropped(std::span<const std::uint8_t> kept, std::size_t notKept) {
    auto described = protocol::FormatRead(kept);
    std::string meaning = "dropped, answers nothing asked: " + described.meaning;
    // notKept adds only a count to the words: 1 gives "; 1 more byte dropped, not kept", 0 adds
    // nothing.
    if (notKept > 0) {
        meaning += "; " + std::to_string(notKept) + (notKept == 1 ? " more byte" : " more bytes") +
                   " dropped, not kept";
    }
    log_.Add(comm_log::EntryKind::Read, port_, std::move(described.hex), std::move(meaning));
}

void LinkLog::Unanswered(std::chrono::milliseconds within) {
    comm_log::RecordNoReply(log_, port_, within);
}

}  // namespace fancfg::cli
