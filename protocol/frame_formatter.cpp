#include "protocol/frame_formatter.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "protocol/config_record.h"
#include "protocol/response_frame.h"
#include "protocol/command_frame.h"
#include "protocol/reply_texts.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {
namespace {

using Items = std::span<const std::string_view>;

struct ParameterWords {
    Parameter parameter;
    std::string_view name;
    // The list whose positions the value byte holds; empty for numbers and on/off values.
    Items items;
};

constexpr std::array<ParameterWords, 16> kParameterWords{{
    {Parameter::FirmwareVersion, "FirmwareVersion", {}},
    {Parameter::IgnitionInput, "IgnitionInput", kIgnitionInputItems},
    {Parameter::InputSelection, "InputSelection", kInputSelectionItems},
    {Parameter::AnalogSelection, "AnalogSelection", kAnalogSelectionItems},
    {Parameter::PwmInputFrequency, "PwmInputFrequency", kPwmInputFrequencyItems},
    {Parameter::PwmInputInverted, "PwmInputInverted", {}},
    {Parameter::CanInput, "CanInput", kCanInputItems},
    {Parameter::OverrideInput, "OverrideInput", kOverrideInputItems},
    {Parameter::StartRunTime, "StartRunTime", kStartRunTimeItems},
    {Parameter::StartThreshold, "StartThreshold", {}},
    {Parameter::FullSpeedThreshold, "FullSpeedThreshold", {}},
    {Parameter::PwmOutputFrequency, "PwmOutputFrequency", kPwmOutputFrequencyItems},
    {Parameter::AuxRelay, "AuxRelay", {}},
    {Parameter::MotorSpeed, "MotorSpeed", {}},
    {Parameter::UseSensor, "UseSensor", {}},
    {Parameter::WholeRecord, "ConfigRecord", {}},
}};

const ParameterWords& WordsFor(Parameter parameter) {
    for (const auto& words : kParameterWords) {
        if (words.parameter == parameter) {
            return words;
        }
    }
    return kParameterWords.back();
}

// Record bytes in record order, with the parameter each one holds.
constexpr std::array<std::pair<RecordByte, Parameter>, 11> kRecordParameters{{
    {RecordByte::StartThreshold, Parameter::StartThreshold},
    {RecordByte::FullSpeedThreshold, Parameter::FullSpeedThreshold},
    {RecordByte::OverrideInput, Parameter::OverrideInput},
    {RecordByte::IgnitionInput, Parameter::IgnitionInput},
    {RecordByte::InputSelection, Parameter::InputSelection},
    {RecordByte::AnalogSelection, Parameter::AnalogSelection},
    {RecordByte::PwmInputFrequency, Parameter::PwmInputFrequency},
    {RecordByte::CanInput, Parameter::CanInput},
    {RecordByte::PwmOutputFrequency, Parameter::PwmOutputFrequency},
    {RecordByte::StartRunTime, Parameter::StartRunTime},
    {RecordByte::PwmInputInverted, Parameter::PwmInputInverted},
}};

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

// What a value means when it is sent or stored: the list item, the number with its unit, or the
// panel's words for an on/off control. Empty when the bare number says it all.
std::string ValueWords(Parameter parameter, std::uint8_t value, const DisplayContext& context) {
    const auto& words = WordsFor(parameter);
    if (!words.items.empty()) {
        return value < words.items.size() ? std::string(words.items[value])
                                          : std::string(kNotInTheList);
    }
    switch (parameter) {
        case Parameter::StartThreshold:
        case Parameter::FullSpeedThreshold: {
            auto text = ThresholdText(context.inputSelection, value);
            return text == std::to_string(value) ? std::string() : text;
        }
        case Parameter::MotorSpeed:
            switch (context.inputSelection) {
                case 0:
                    return std::to_string(value) + " degrees F";
                case 1:
                    return std::to_string(value) + " Percent";
                default:
                    return {};
            }
        case Parameter::PwmInputInverted:
            return OnOffWords(value, "Inverted", "not inverted");
        case Parameter::AuxRelay:
            return OnOffWords(value, "On", "Off");
        case Parameter::UseSensor:
            return OnOffWords(value, "Use Sensor", "slider");
        default:
            return {};
    }
}

// What the panel's result column shows for a single-parameter reply.
std::string ShownWords(Parameter parameter, std::uint8_t value, const DisplayContext& context) {
    switch (parameter) {
        case Parameter::OverrideInput:
            return std::string(OverrideInputText(value));
        case Parameter::PwmInputInverted:
            return TrimTrailingBlanks(std::string(YesNoText(value == 1)));
        case Parameter::StartThreshold:
        case Parameter::FullSpeedThreshold:
            return ThresholdText(context.inputSelection, value);
        default: {
            const auto& items = WordsFor(parameter).items;
            return value < items.size() ? std::string(items[value]) : UnknownItemText(value);
        }
    }
}

std::string Assignment(Parameter parameter, std::uint8_t value, const std::string& words) {
    std::string text(ParameterName(parameter));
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
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            quoted += "\\x" + HexByte(byte);
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string DescribeRecord(const ConfigRecord& record) {
    // The thresholds of a record carry the unit of the mode the same record selects.
    const DisplayContext recordContext{record[RecordByte::InputSelection]};
    std::string text;
    for (const auto& [byte, parameter] : kRecordParameters) {
        if (!text.empty()) {
            text += ", ";
        }
        text += Assignment(parameter, record[byte], ValueWords(parameter, record[byte], recordContext));
    }
    const auto reserved = std::span(record.bytes).subspan(kReservedFirst);
    for (const auto b : reserved) {
        if (b != 0) {
            text += ", reserved " + HexBytes(reserved);
            break;
        }
    }
    return text;
}

std::uint8_t SumOf(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (const auto b : bytes) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return sum;
}

// What keeps bytes from being a frame the panel would build; empty when they are one.
std::string FrameFaults(std::span<const std::uint8_t> frame, std::uint8_t code) {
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
    const auto payload = static_cast<std::uint8_t>(expected - 7);
    if (frame[2] != payload) {
        add("length byte " + HexByte(frame[2]) + ", not " + HexByte(payload));
    }
    if (frame[3] != 0x0F || frame[4] != 0x01) {
        add("bytes 3 and 4 not 0F 01");
    }
    if (SumOf(frame) != 0) {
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
        const auto carried = frame.size() > kSetAllFrameOffset
                                 ? frame.subspan(kSetAllFrameOffset)
                                 : std::span<const std::uint8_t>{};
        for (std::size_t k = 0; k < kRecordSize && k < carried.size(); ++k) {
            record.bytes[k] = carried[k];
        }
        return text + " " + DescribeRecord(record);
    }
    if (info.kind == CommandKind::Get) {
        return text + " asks for " +
               (info.parameter == Parameter::WholeRecord ? std::string("the whole configuration")
                                                         : std::string(ParameterName(info.parameter)));
    }
    if (frame.size() <= 6) {
        return text + " " + std::string(ParameterName(info.parameter)) + " without a value";
    }
    const std::uint8_t value = frame[6];
    return text + " " + Assignment(info.parameter, value, ValueWords(info.parameter, value, context));
}

// The length of a reply framed as commands are (length byte, checksum over the whole), when the
// bytes hold one: the extent a well-behaved controller marks for its reply.
std::optional<std::size_t> FramedLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6) {
        return std::nullopt;
    }
    const std::size_t length = std::size_t{6} + bytes[2];
    if (length > bytes.size() || SumOf(bytes.first(length)) != 0) {
        return std::nullopt;
    }
    return length;
}

// The highest position the panel reads for a reply code, plus one.
std::size_t BytesThePanelReads(std::uint8_t code) {
    switch (code) {
        case CMD_GET_FIRMWARE_VERSION:
            return ResponseFrame::kFirmwareAt + ResponseFrame::kFirmwareLength;
        case CMD_GET_ALL:
            return kGetAllReplyOffset + kRecordSize;
        case RSP_SHOW_CONFIG:
            return ResponseFrame::kCodeAt + 1;
        default:
            return ResponseFrame::kValueAt + 1;
    }
}

// Whether a second reply starts somewhere in the bytes that follow the first.
bool HoldsAnotherReply(std::span<const std::uint8_t> read, std::size_t firstEnd, bool framed) {
    for (std::size_t p = firstEnd; p < read.size(); ++p) {
        if (read[p] != read[0]) {
            continue;
        }
        const auto rest = read.subspan(p);
        if (FramedLength(rest) || (!framed && rest.size() > ResponseFrame::kCodeAt)) {
            return true;
        }
    }
    return false;
}

std::string DescribeReply(const ResponseFrame& frame, const CommandInfo& info,
                          const DisplayContext& context) {
    const std::uint8_t code = frame.Code();
    std::string text = "reply 0x" + HexByte(code) + " " + std::string(info.name) + ": ";
    switch (code) {
        case CMD_GET_FIRMWARE_VERSION:
            return text + "FirmwareVersion = " + QuotedCharacters(frame.FirmwareText());
        case CMD_GET_ALL:
            return text + DescribeRecord(frame.Record());
        default:
            return text + Assignment(info.parameter, frame.Value(),
                                     ShownWords(info.parameter, frame.Value(), context));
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

std::string_view ParameterName(Parameter parameter) {
    return WordsFor(parameter).name;
}

std::string DescribeWrittenFrame(std::span<const std::uint8_t> frame,
                                 const DisplayContext& context) {
    if (frame.size() <= 5) {
        return "not a command frame: " + std::to_string(frame.size()) +
               (frame.size() == 1 ? " byte" : " bytes") + ", too short for a command code";
    }
    const std::uint8_t code = frame[5];
    const CommandInfo* info = FindCommand(code);
    if (info == nullptr) {
        return "command 0x" + HexByte(code) + ": not a known command";
    }
    std::string text = DescribeCommand(frame, *info, context);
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
    const ResponseFrame frame(read);
    if (read.size() <= ResponseFrame::kCodeAt) {
        return std::string(kNotAKnownReply) + " (" + std::to_string(read.size()) +
               (read.size() == 1 ? " byte" : " bytes") + ", too short for a reply code)";
    }
    const std::uint8_t code = frame.Code();
    const CommandInfo* command = FindCommand(code);
    std::string text;
    if (code == RSP_SHOW_CONFIG) {
        text = "reply 0x68 RSP_SHOW_CONFIG: the panel shows the configuration it holds";
    } else if (command != nullptr && command->replyCode == code) {
        text = DescribeReply(frame, *command, context);
    } else {
        return "reply 0x" + HexByte(code) + ": " + std::string(kNotAKnownReply);
    }

    const std::size_t needed = BytesThePanelReads(code);
    if (read.size() < needed) {
        text += "; short read: " + std::to_string(read.size()) + " of " + std::to_string(needed) +
                " bytes, the rest read as 00";
    }
    const auto framedLength = FramedLength(frame.Received());
    const std::size_t firstEnd = framedLength.value_or(needed);
    if (firstEnd < frame.ReceivedSize()) {
        if (HoldsAnotherReply(frame.Received(), firstEnd, framedLength.has_value())) {
            text += "; " + std::string(kOnlyFirstReplyUsed);
        } else if (framedLength) {
            const std::size_t unused = frame.ReceivedSize() - firstEnd;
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

FrameDescription FormatRead(std::span<const std::uint8_t> read, const DisplayContext& context) {
    return {HexBytes(read), DescribeRead(read, context)};
}

}  // namespace fancfg::protocol
