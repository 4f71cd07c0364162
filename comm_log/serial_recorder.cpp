/*
 * Turns serial link events into entries of a CommLog. OnLinkEvent picks the entry kind from a
 * table indexed by the event kind and composes the text. For bytes written or read it also has the
 * protocol formatters supply the hex and the meaning, using a context fetched anew for that event.
 * The free functions add entries that no link event stands for: messages and missing replies.
 */
#include "comm_log/serial_recorder.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace fancfg::comm_log {
namespace {

using serial::LinkEventKind;

// The entry kind of each link event, in the order of LinkEventKind.
constexpr std::array<EntryKind, 9> kEntryKinds{
    EntryKind::Opened,      EntryKind::OpenFailed, EntryKind::Closed,
    EntryKind::CloseFailed, EntryKind::Written,    EntryKind::WriteFailed,
    EntryKind::Read,        EntryKind::ReadFailed, EntryKind::LinkLost,
};
// LinkLost has to stay the last kind: its value 8 plus 1 matches the 9 table entries. Only the
// size is checked here, so a reordering of LinkEventKind must be repeated in the table by hand.
static_assert(static_cast<std::size_t>(LinkEventKind::LinkLost) + 1 == kEntryKinds.size());

EntryKind KindOf(LinkEventKind kind) {
    return kEntryKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

SerialRecorder::SerialRecorder(CommLog& log, ContextSource context)
    : log_(log), context_(std::move(context)) {}

// The test matters because calling an empty std::function throws std::bad_function_call.
protocol::DisplayContext SerialRecorder::Context() const {
    return context_ ? context_() : protocol::DisplayContext{};
}

void SerialRecorder::OnLinkEvent(const serial::LinkEvent& event) {
    std::string hex;
    std::string text;
    switch (event.kind) {
        case LinkEventKind::Opened:
            text = "port opened (" + std::string(event.detail) + ")";
            break;
        case LinkEventKind::OpenFailed:
            text = "open failed (" + std::string(event.detail) + ")";
            break;
        case LinkEventKind::Closed:
            text = "port closed";
            break;
        case LinkEventKind::CloseFailed:
            text = "close failed: the port was not open or could not be closed";
            break;
        case LinkEventKind::Written: {
            auto frame = protocol::FormatWrittenFrame(event.bytes, Context());
            hex = std::move(frame.hex);
            text = std::move(frame.meaning);
            break;
        }
        case LinkEventKind::WriteFailed: {
            auto frame = protocol::FormatWrittenFrame(event.bytes, Context());
            hex = std::move(frame.hex);
            text = "not written (" + std::string(event.detail) + ")";
            // Without bytes the text ends at the closing parenthesis, with no dangling colon.
            if (!event.bytes.empty()) {
                text += ": " + frame.meaning;
            }
            break;
        }
        case LinkEventKind::Read: {
            auto read = protocol::FormatRead(event.bytes, Context());
            hex = std::move(read.hex);
            text = std::move(read.meaning);
            break;
        }
        case LinkEventKind::ReadFailed:
            text = "read failed: the link is gone";
            break;
        case LinkEventKind::LinkLost:
            text = "link lost: the port was closed";
            break;
    }
    // Here hex is still empty for every event other than Written, WriteFailed and Read.
    log_.Add(KindOf(event.kind), std::string(event.port), std::move(hex), std::move(text));
}

// A message belongs to no port and has no bytes, so both fields stay empty.
void RecordMessage(CommLog& log, std::string_view text) {
    log.Add(EntryKind::Message, {}, {}, std::string(text));
}

// Coarser durations convert implicitly, so 2 s reads as "2000 ms".
std::string NoReplyText(std::chrono::milliseconds within) {
    return "no reply within " + std::to_string(within.count()) + " ms";
}

void RecordNoReply(CommLog& log, std::string_view port, std::chrono::milliseconds within) {
    log.Add(EntryKind::NoReply, std::string(port), {}, NoReplyText(within));
}

}  // namespace fancfg::comm_log
