/*
 * Carries out the utility's command frames against one simulated controller state and collects the
 * replies and log lines. Feed and Flush each get frames from the reader and hand them to Serve,
 * which executes them in order, so a Get sees what an earlier Set in the same batch stored. The
 * parameter table tells Execute which record byte or output a command acts on.
 */
#include "sim/controller_engine.h"

#include <algorithm>
#include <cstdio>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/value_lists.h"
#include "sim/parameter_table.h"
#include "sim/reply_layout.h"

namespace fancfg::sim {
namespace {

using protocol::CommandKind;
using protocol::Subject;

// The code is the byte just before the payload; a single value sits where Set All's record begins.
constexpr std::size_t kCodeAt = protocol::kSetAllFrameOffset - 1;
constexpr std::size_t kPayloadAt = protocol::kSetAllFrameOffset;

// Every command the utility sends has a place to act on.
constexpr bool EveryCommandHasAPlace() {
    for (const auto& command : protocol::kCommandTable) {
        const ParameterInfo& info = Describe(command);
        const bool kept = info.recordByte.has_value() || info.output != nullptr ||
                          info.subject == Subject::FirmwareVersion ||
                          info.subject == Subject::WholeRecord;
        // Test commands, and no others, must have an output, because Execute follows info.output
        // for a Test without checking it.
        if (!kept || (command.kind == CommandKind::Test) != (info.output != nullptr)) {
            return false;
        }
    }
    return true;
}
// A command that Describe cannot find also stops the build, since a throw cannot be evaluated at
// compile time.
static_assert(EveryCommandHasAPlace());

std::string Hex(std::uint8_t byte) {
    // Two hex digits and the terminating null: 10 gives "0A".
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const auto byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += Hex(byte);
    }
    return text;
}

}  // namespace

ControllerEngine::ControllerEngine(std::string_view firmware) : state_(DefaultState(firmware)) {}

ControllerEngine::Output ControllerEngine::Feed(std::span<const std::uint8_t> bytes) {
    // Taken before Push, which may advance the counter; Serve subtracts it to log only this call's
    // skipped bytes.
    const std::size_t discardedBefore = reader_.DiscardedBytes();
    return Serve(reader_.Push(bytes), discardedBefore);
}

ControllerEngine::Output ControllerEngine::Flush() {
    const std::size_t discardedBefore = reader_.DiscardedBytes();
    return Serve(reader_.Flush(), discardedBefore);
}

ControllerEngine::Output ControllerEngine::Serve(std::vector<FrameReader::Frame> frames,
                                                 std::size_t discardedBefore) {
    Output out;
    if (const auto skipped = reader_.DiscardedBytes() - discardedBefore; skipped > 0) {
        out.log.push_back("skipped " + std::to_string(skipped) +
                          " byte(s) that form no valid frame");
    }
    for (auto& frame : frames) {
        // Must come before the move below, which empties the frame.
        Execute(frame, out);
        // At the limit the oldest frame makes room, while frameCount_ goes on counting.
        if (frames_.size() == kRecordedFrames) {
            frames_.erase(frames_.begin());
        }
        frames_.push_back(std::move(frame));
        ++frameCount_;
    }
    return out;
}

void ControllerEngine::Execute(std::span<const std::uint8_t> frame, Output& out) {
    const std::uint8_t node = protocol::kNodeAddress;
    const std::uint8_t code = frame[kCodeAt];
    const protocol::CommandInfo* command = protocol::FindCommand(code);
    if (command == nullptr) {
        out.log.push_back("ignored unknown command 0x" + Hex(code));
        return;
    }
    const ParameterInfo& info = Describe(*command);
    // Read for every command, but used only by a Test or single-value Set; in Set All it is merely
    // the record's first byte.
    const std::uint8_t value = frame[kPayloadAt];
    auto& record = state_.record;

    switch (command->kind) {
        case CommandKind::Get: {
            // Without a reply code of its own in the table, a command is answered under its own
            // code.
            const std::uint8_t replyCode = command->replyCode.value_or(code);
            if (info.subject == Subject::FirmwareVersion) {
                out.replies.push_back(FirmwareReply(node, replyCode, state_.firmware));
                out.log.push_back("get firmware version -> \"" + state_.firmware + "\"");
            } else if (info.subject == Subject::WholeRecord) {
                out.replies.push_back(RecordReply(node, replyCode, record));
                out.log.push_back("get all -> " + std::to_string(out.replies.back().size()) +
                                  " bytes, record " + HexBytes(record.bytes));
            } else {
                const std::uint8_t stored = record[*info.recordByte];
                out.replies.push_back(ValueReply(node, replyCode, stored));
                out.log.push_back("get " + std::string(info.name) + " -> " +
                                  ValueText(info, stored));
            }
            break;
        }
        case CommandKind::Set:
            if (info.subject == Subject::WholeRecord) {
                // Copied before the whole record is overwritten, then put back: if the ignored
                // byte holds 3 and Set All brings 7, it stays 3.
                const auto kept = ignored_ ? std::optional(record[*ignored_]) : std::nullopt;
                std::copy_n(frame.begin() + kPayloadAt, record.bytes.size(), record.bytes.begin());
                if (kept) {
                    record[*ignored_] = *kept;
                }
                // Built after the ignored byte is restored, so the reply shows what is really
                // stored.
                out.replies.push_back(RecordReply(node, protocol::RSP_SHOW_CONFIG, record));
                out.log.push_back("set all " + HexBytes(record.bytes) +
                                  " -> stored configuration shown");
            } else if (info.recordByte == ignored_) {
                // With no byte ignored, ignored_ is empty and equals no record byte, so the set is
                // stored below instead.
                out.log.push_back("set " + std::string(info.name) + " = " + ValueText(info, value) +
                                  " ignored");
            } else {
                // Stored without a range check and without a reply; a value outside the list is
                // only marked so in the log.
                record[*info.recordByte] = value;
                out.log.push_back("set " + std::string(info.name) + " = " + ValueText(info, value));
            }
            break;
        case CommandKind::Test:
            state_.outputs.*info.output = value;
            // The bound guards the index: relay value 1 logs "aux relay ON", 7 logs "aux relay = 7
            // (not in list)". Motor speed has no items and logs the plain number.
            if (!info.items.empty() && value < info.items.size()) {
                out.log.push_back(std::string(info.name) + " " + std::string(info.items[value]));
            } else {
                out.log.push_back(std::string(info.name) + " = " + ValueText(info, value));
            }
            break;
    }
}

}  // namespace fancfg::sim
