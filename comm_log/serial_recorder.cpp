#include "comm_log/serial_recorder.h"

#include <string>
#include <utility>

namespace fancfg::comm_log {
namespace {

using serial::LinkEventKind;

EntryKind KindOf(LinkEventKind kind) {
    switch (kind) {
        case LinkEventKind::Opened:
            return EntryKind::Opened;
        case LinkEventKind::OpenFailed:
            return EntryKind::OpenFailed;
        case LinkEventKind::Closed:
            return EntryKind::Closed;
        case LinkEventKind::CloseFailed:
            return EntryKind::CloseFailed;
        case LinkEventKind::Written:
            return EntryKind::Written;
        case LinkEventKind::WriteFailed:
            return EntryKind::WriteFailed;
        case LinkEventKind::Read:
            return EntryKind::Read;
        case LinkEventKind::ReadFailed:
            return EntryKind::ReadFailed;
        case LinkEventKind::LinkLost:
            break;
    }
    return EntryKind::LinkLost;
}

}  // namespace

SerialRecorder::SerialRecorder(CommLog& log, ContextSource context)
    : log_(log), context_(std::move(context)) {}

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
    log_.Add(KindOf(event.kind), std::string(event.port), std::move(hex), std::move(text));
}

void RecordMessage(CommLog& log, std::string_view text) {
    log.Add(EntryKind::Message, {}, {}, std::string(text));
}

}  // namespace fancfg::comm_log
