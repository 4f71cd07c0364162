#include "cli/link_log.h"

#include "comm_log/serial_recorder.h"
#include "protocol/frame_formatter.h"

namespace fancfg::cli {

void LinkLog::Sent(std::span<const std::uint8_t> frame) {
    auto described = protocol::FormatWrittenFrame(frame);
    log_.Add(comm_log::EntryKind::Written, port_, std::move(described.hex),
             std::move(described.meaning));
}

void LinkLog::Received(std::span<const std::uint8_t> reply) {
    auto described = protocol::FormatRead(reply);
    log_.Add(comm_log::EntryKind::Read, port_, std::move(described.hex),
             std::move(described.meaning));
}

void LinkLog::Dropped(std::span<const std::uint8_t> bytes) {
    auto described = protocol::FormatRead(bytes);
    log_.Add(comm_log::EntryKind::Read, port_, std::move(described.hex),
             "dropped, answers nothing asked: " + described.meaning);
}

void LinkLog::Unanswered(std::chrono::milliseconds within) {
    comm_log::RecordNoReply(log_, port_, within);
}

}  // namespace fancfg::cli
