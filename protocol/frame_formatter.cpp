/*
 * Turns the bytes of a written frame or of a port read into a hex string and a one-line
 * description in words. A written frame is looked up by its code byte, described from the command
 * table, and then given notes on its node and on whatever is not well-formed. A read is first
 * decoded by ReadReply, and the description follows that decoded reply, with notes on skipped,
 * missing or unused bytes. Both paths meet in the ValueWords and Assignment helpers, so a value is
 * worded by the same rules in either direction, apart from single-parameter replies, which take
 * their words from ShownWords. Nothing is kept between calls; the input mode comes in with the
 * context, except for a whole record, which supplies its own.
 */
#include "protocol/frame_formatter.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"
#include "protocol/reply_extent.h"
#include "protocol/reply_proof.h"
#include "protocol/reply_reader.h"
#include "protocol/reply_texts.h"
#include "protocol/response_frame.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {
namespace {

// Names of what the parameter table does not hold: the firmware, the outputs and the record.
constexpr std::array<std::pair<Subject, std::string_view>, 5> kOtherNames{{
    {Subject::FirmwareVersion, "FirmwareVersion"},
    {Subject::AuxRelay, "AuxRelay"},
    {Subject::MotorSpeed, "MotorSpeed"},
    {Subject::UseSensor, "UseSensor"},
    {Subject::WholeRecord, "ConfigRecord"},
}};

// These take the place of the words in parentheses, so the number itself still shows: a relay
// value of 2 gives "AuxRelay = 2 (not a value the panel sends)".
constexpr std::string_view kNotSentByThePanel = "not a value the panel sends";
constexpr std::string_view kNotInTheList = "not in the list";

std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string OnOffWords(std::uint8_t value, std::string_view on, std::string_view off) {
    if (value > 1) {
        return std::string(kNotSentByThePanel);
    }
    return std::string(value == 1 ? on : off);
}

// What a parameter's value means when it is sent or stored: the list item, the number with its
// unit, or the panel's words for its check box. Empty when the bare number says it all.
std::string ValueWords(const ParameterRow& row, std::uint8_t value, const DisplayContext& context) {
    // The order of the tests matters: a row with on/off words is settled here, before its unit or
    // list is looked at. The pair is stored off first, while OnOffWords takes on first.
    if (const auto [off, on] = row.logStates; !on.empty()) {
        return OnOffWords(value, on, off);
    }
    if (row.shown == ReplyShown::WithUnit) {
        // The qualified name reaches the function of the enclosing namespace, which takes the bare
        // input selection, and not this overload. When it gives back only the number, the words
        // are dropped, so that Assignment does not write "45 (45)".
        auto text = protocol::ValueWords(row, value, context.inputSelection);
        return text == std::to_string(value) ? std::string() : text;
    }
    // The list is chosen by input mode, so the same value can have different words in another
    // mode. A value equal to the list's size is already outside it.
    const auto items = row.ListIn(ModeOf(context.inputSelection)).items;
    return value < items.size() ? std::string(items[value]) : std::string(kNotInTheList);
}

// What a command's value means: its parameter's words, or the panel's words for an output.
std::string ValueWords(const CommandInfo& info, std::uint8_t value, const DisplayContext& context) {
    if (const ParameterRow* row = FindRow(info.parameter)) {
        return ValueWords(*row, value, context);
    }
    switch (info.subject) {
        case Subject::MotorSpeed:
            // The mode decides the unit: 60 becomes "MotorSpeed = 60 (60 degrees F)" in mode 0 and
            // "MotorSpeed = 60 (60 Percent)" in mode 1. In other modes the empty text leaves
            // "MotorSpeed = 60".
            switch (context.inputSelection) {
                case 0:
                    return std::to_string(value) + " degrees F";
                case 1:
                    return std::to_string(value) + " Percent";
                default:
                    return {};
            }
        case Subject::AuxRelay:
            return OnOffWords(value, "On", "Off");
        case Subject::UseSensor:
            return OnOffWords(value, "Use Sensor", "slider");
        default:
            return {};
    }
}

std::string Assignment(std::string_view name, std::uint8_t value, const std::string& words) {
    std::string text(name);
    text += " = " + std::to_string(value);
    if (!words.empty()) {
        text += " (" + words + ")";
    }
    return text;
}

std::string HexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// Characters from the controller, quoted; anything unprintable as \xNN so that a description is
// always one line of plain text.
std::string QuotedCharacters(std::string_view text) {
    return "\"" + PrintableText(text, "\"\\") + "\"";
}

std::string DescribeRecord(const ConfigRecord& record) {
    // The thresholds of a record carry the unit of the mode the same record selects.
    const DisplayContext recordContext{record[RecordByte::InputSelection]};
    std::string text;
    for (const ParameterRow& row : kParameters) {
        if (!text.empty()) {
            text += ", ";
        }
        const std::uint8_t value = record[row.recordByte];
        text += Assignment(row.name, value, ValueWords(row, value, recordContext));
    }
    const auto reserved = std::span(record.bytes).subspan(kReservedFirst);
    // One nonzero reserved byte is enough to show all four, once, so their positions stay
    // readable: 00 05 00 00 gives ", reserved 00 05 00 00". When all are zero they are left out.
    for (const auto b : reserved) {
        if (b != 0) {
            text += ", reserved " + HexBytes(reserved);
            break;
        }
    }
    return text;
}

// The sum is cut to 8 bits at each step, so a frame that includes its correct checksum gives 0.
std::uint8_t SumOf(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (const auto b : bytes) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return sum;
}

// What keeps bytes from being a frame the panel would build; empty when they are one.
std::string FrameFaults(std::span<const std::uint8_t> frame, std::uint8_t code) {
    // The code alone decides which of the two sizes is expected. The indexing below needs at least
    // six bytes, which DescribeWrittenFrame has checked; a wrong size does not stop the other
    // checks, so several faults can be listed together.
    const std::size_t expected =
        code == CMD_SET_ALL ? CommandFrame::kSetAllSize : CommandFrame::kShortSize;
    std::string faults;
    const auto add = [&faults](const std::string& fault) {
        faults += faults.empty() ? fault : ", " + fault;
    };
    if (frame.size() != expected) {
        add(std::to_string(frame.size()) + " bytes, not " + std::to_string(expected));
    }
    if (frame[0] != CommandFrame::kStartByte) {
        add("start byte " + HexByte(frame[0]) + ", not 3E");
    }
    // Seven bytes of a frame are not payload: six up to and including the code, and the checksum.
    // That makes the length byte 1 for the 8-byte form and 15 for the 22-byte form.
    const auto payload = static_cast<std::uint8_t>(expected - 7);
    if (frame[2] != payload) {
        add("length byte " + HexByte(frame[2]) + ", not " + HexByte(payload));
    }
    if (frame[3] != 0x0F || frame[4] != 0x01) {
        add("bytes 3 and 4 not 0F 01");
    }
    if (SumOf(frame) != 0) {
        // The checksum that would bring the sum to zero: for 3E 05 01 0F 01 34 01 the sum is 0x89,
        // so 0x100 - 0x89 gives 77. If the other bytes already sum to 0, the cast turns 0x100 into
        // 00.
        const auto expectedChecksum =
            static_cast<std::uint8_t>(0x100 - SumOf(frame.first(frame.size() - 1)));
        add("checksum " + HexByte(frame.back()) + ", not " + HexByte(expectedChecksum));
    }
    return faults;
}

std::string DescribeCommand(std::span<const std::uint8_t> frame, const CommandInfo& info,
                            const DisplayContext& context) {
    std::string text(info.name);
    if (info.code == CMD_SET_ALL) {
        ConfigRecord record;
        const auto carried = frame.size() > kSetAllFrameOffset ? frame.subspan(kSetAllFrameOffset)
                                                               : std::span<const std::uint8_t>{};
        // Stops at the record's size, so the checksum of a full frame is not taken as a record
        // byte. In a shorter frame the bytes not reached stay zero and are described as zeros;
        // FrameFaults reports the size.
        for (std::size_t k = 0; k < kRecordSize && k < carried.size(); ++k) {
            record.bytes[k] = carried[k];
        }
        return text + " " + DescribeRecord(record);
    }
    // A get still carries a value byte in the short form, but it says nothing about the request
    // and is not shown.
    if (info.kind == CommandKind::Get) {
        return text + " asks for " +
               (info.subject == Subject::WholeRecord ? std::string("the whole configuration")
                                                     : std::string(SubjectName(info)));
    }
    // The caller guarantees only the six bytes up to the code, so byte 6 has to be checked for
    // before it is read.
    if (frame.size() <= 6) {
        return text + " " + std::string(SubjectName(info)) + " without a value";
    }
    const std::uint8_t value = frame[6];
    return text + " " + Assignment(SubjectName(info), value, ValueWords(info, value, context));
}

// Whether a second reply starts somewhere in the bytes that follow the first: a well-formed one
// after a well-formed first, or, for a read taken at its fixed positions, the first byte again
// with room for a code after it.
bool HoldsAnotherReply(std::span<const std::uint8_t> read, std::size_t firstEnd, bool framed) {
    if (framed) {
        return ReadReplies(read).size() > 1;
    }
    // The caller passes the read from the first reply's start and only when firstEnd lies inside
    // it, so the subspan is valid. This is a guess from one repeated byte, as there is no framing
    // to go by.
    const auto after = read.subspan(firstEnd);
    for (std::size_t p = 0; p + ResponseFrame::kCodeAt < after.size(); ++p) {
        if (after[p] == read[0]) {
            return true;
        }
    }
    return false;
}

std::string DescribeReply(const Reply& reply, const DisplayContext& context) {
    std::string text =
        "reply 0x" + HexByte(reply.code) + " " + std::string(reply.answers->name) + ": ";
    // Of the commands without a parameter row, only these two have a reply code. The default case
    // uses reply.row, so a new answered command without a row needs a case of its own.
    switch (reply.code) {
        case CMD_GET_FIRMWARE_VERSION:
            return text + "FirmwareVersion = " + QuotedCharacters(reply.frame.FirmwareText());
        case CMD_GET_ALL:
            return text + DescribeRecord(reply.frame.Record());
        default:
            return text + Assignment(reply.row->name, reply.Value(),
                                     TrimTrailingBlanks(ShownWords(reply, context.inputSelection)));
    }
}

}  // namespace

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const auto b : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += HexByte(b);
    }
    return text;
}

std::string_view SubjectName(const CommandInfo& info) {
    if (const ParameterRow* row = FindRow(info.parameter)) {
        return row->name;
    }
    for (const auto& [other, name] : kOtherNames) {
        if (other == info.subject) {
            return name;
        }
    }
    // The other five subjects each have an entry above, so only a ConfigParameter command whose
    // row is not found gets here.
    return kOtherNames.back().second;
}

std::string DescribeWrittenFrame(std::span<const std::uint8_t> frame,
                                 const DisplayContext& context) {
    if (frame.size() <= 5) {
        return "not a command frame: " + std::to_string(frame.size()) +
               (frame.size() == 1 ? " byte" : " bytes") + ", too short for a command code";
    }
    const std::uint8_t code = frame[5];
    const CommandInfo* info = FindCommand(code);
    // Without a table entry neither the form nor the value can be judged, so the node and fault
    // notes are left out too.
    if (info == nullptr) {
        return "command 0x" + HexByte(code) + ": not a known command";
    }
    std::string text = DescribeCommand(frame, *info, context);
    // Another node is a note of its own and not a fault, since the frame can still be well-formed.
    if (frame[1] != kNodeAddress) {
        text += "; to node " + std::to_string(frame[1]);
    }
    if (const auto faults = FrameFaults(frame, code); !faults.empty()) {
        text += "; not a well-formed frame: " + faults;
    }
    return text;
}

std::string DescribeRead(std::span<const std::uint8_t> read, const DisplayContext& context) {
    if (read.empty()) {
        return "nothing read";
    }
    if (read.size() <= ResponseFrame::kCodeAt) {
        return std::string(kNotAKnownReply) + " (" + std::to_string(read.size()) +
               (read.size() == 1 ? " byte" : " bytes") + ", too short for a reply code)";
    }
    const Reply reply = ReadReply(read);
    const std::uint8_t code = reply.code;
    std::string text;
    // Tested by code, ahead of the answers, because no command in the table has this as its reply
    // code.
    if (code == RSP_SHOW_CONFIG) {
        text = "reply 0x68 RSP_SHOW_CONFIG: the panel shows the configuration it holds";
    } else if (reply.answers != nullptr) {
        text = DescribeReply(reply, context);
    } else {
        // Returns at once: the notes below are only for a reply the panel acts on, which the fuzz
        // check relies on.
        return "reply 0x" + HexByte(code) + ": " + std::string(kNotAKnownReply);
    }

    if (reply.offset > 0) {
        text += "; " + std::to_string(reply.offset) + (reply.offset == 1 ? " byte" : " bytes") +
                " before the reply not used";
    }
    // The description above was already made with the missing bytes as zeros, so this note tells
    // the reader which values not to rely on.
    const std::size_t needed = ReplyBytesUsed(code);
    if (reply.frame.ReceivedSize() < needed) {
        text += "; short read: " + std::to_string(reply.frame.ReceivedSize()) + " of " +
                std::to_string(needed) + " bytes, the rest read as 00";
    }
    const auto rest = read.subspan(reply.offset);
    // A framed reply ends where its own length says, an unframed one after the bytes its code
    // uses. With 12 bytes read, offset 2 and a framed length of 8, rest holds 10 and 2 are
    // reported as unused. For an unframed reply, trailing bytes get no note unless they look like
    // another reply.
    const std::size_t firstEnd = reply.framedLength.value_or(needed);
    if (firstEnd < rest.size()) {
        if (HoldsAnotherReply(rest, firstEnd, reply.framedLength.has_value())) {
            text += "; " + std::string(kOnlyFirstReplyUsed);
        } else if (reply.framedLength) {
            const std::size_t unused = rest.size() - firstEnd;
            text += "; " + std::to_string(unused) + (unused == 1 ? " byte" : " bytes") +
                    " after the reply not used";
        }
    }
    return text;
}

FrameDescription FormatWrittenFrame(std::span<const std::uint8_t> frame,
                                    const DisplayContext& context) {
    return {HexBytes(frame), DescribeWrittenFrame(frame, context)};
}

// The hex covers the whole read, including bytes the meaning reports as not used.
FrameDescription FormatRead(std::span<const std::uint8_t> read, const DisplayContext& context) {
    return {HexBytes(read), DescribeRead(read, context)};
}

}  // namespace fancfg::protocol
