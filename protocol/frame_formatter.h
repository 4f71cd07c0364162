#pragma once
// Frames and reads in words: the bytes as hex and their meaning in the panel's own terms, for
// everything that shows a technician what went over the line (the communication log window, its
// file and the command-line tool). Any bytes at all are accepted: whatever cannot be read as a
// frame is said to be so, never thrown.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/commands.h"

namespace fancfg::protocol {

// What a shown value depends on besides the bytes: the panel's input mode, which decides the
// unit of thresholds and of the motor speed.
struct DisplayContext {
    // 0 Analog Sensor, 1 PWM, 2 CAN (the value of InputSelection).
    std::uint8_t inputSelection = 0;
};

struct FrameDescription {
    std::string hex;      // "3E 05 01 0F 01 34 01 77"
    std::string meaning;  // "CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled)"
};

// Two-digit upper-case hex, one blank between bytes; empty for no bytes.
std::string HexBytes(std::span<const std::uint8_t> bytes);

// The name used throughout for what a command is about: its parameter's ("IgnitionInput"), an
// output's ("AuxRelay"), "ConfigRecord" for the record.
std::string_view SubjectName(const CommandInfo& info);

// A frame written to the controller: the command's name, its parameter and the value as the
// panel words it ("CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled)", "CMD_GET_IGNITION_INPUT
// asks for IgnitionInput"). Bytes that are not a well-formed frame are described as such.
std::string DescribeWrittenFrame(std::span<const std::uint8_t> frame,
                                 const DisplayContext& context = {});

// One read of the port: what the panel made of it, decoding the reply that starts at byte 0
// ("reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled)"), or "not a known reply";
// with notes on a short read and on replies after the first, which the panel does not use.
std::string DescribeRead(std::span<const std::uint8_t> read, const DisplayContext& context = {});

FrameDescription FormatWrittenFrame(std::span<const std::uint8_t> frame,
                                    const DisplayContext& context = {});
FrameDescription FormatRead(std::span<const std::uint8_t> read, const DisplayContext& context = {});

// Texts the descriptions are made of, so that a caller can tell them apart.
inline constexpr std::string_view kNotAKnownReply = "not a known reply";
inline constexpr std::string_view kOnlyFirstReplyUsed =
    "only the first reply of this read was used";

}  // namespace fancfg::protocol
