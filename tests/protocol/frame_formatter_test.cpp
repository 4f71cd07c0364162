/*
 * Checks the text that describes bytes written to and read from the serial line, by comparing
 * whole strings against tables of raw bytes and display contexts. A command has its code at index
 * 5 and its data from index 6; a reply has its code at index 4 and its data from index 5. In both,
 * the byte at index 2 counts the data bytes, and a closing checksum brings the sum of the frame to
 * 0 modulo 256. Damaged input is still described as far as it goes, with remarks added after
 * semicolons.
 */
#include "protocol/frame_formatter.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "tests/protocol/reply_bytes.h"

namespace fancfg::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_bytes::Concat;
using test_bytes::Reply;

// Builds a complete one-value command and copies it into a vector, the type the tables hold. Code
// 0x34 with value 1 gives 3E 05 01 0F 01 34 01 77: the first seven bytes add up to 0x89, and 0x89
// + 0x77 = 0x100.
Bytes Short(std::uint8_t code, std::uint8_t value) {
    const auto frame = CommandFrame::Short(kNodeAddress, code, value);
    return {frame.bytes().begin(), frame.bytes().end()};
}

// The numbers match those of InputSelection: 0 analog sensor, 1 PWM, 2 CAN. They decide the unit
// of a threshold sent or read on its own: 75 is "75 Degrees" under kAnalog and "75 Percent" under
// kPwm, while kCan gives no unit.
constexpr DisplayContext kAnalog{0};
constexpr DisplayContext kPwm{1};
constexpr DisplayContext kCan{2};

// Blanks stand only between bytes, so n bytes give 3n - 1 characters, and no bytes give an empty
// string rather than a stray blank.
TEST(FrameFormatter, HexIsTwoUpperCaseDigitsSeparatedBySingleBlanks) {
    EXPECT_EQ(HexBytes(Short(CMD_SET_IGNITION_INPUT, 1)), "3E 05 01 0F 01 34 01 77");
    EXPECT_EQ(HexBytes(Bytes{0x00, 0xab, 0xFF}), "00 AB FF");
    EXPECT_EQ(HexBytes(Bytes{}), "");
}

// Shared by the tests of well-formed and of damaged commands. `meaning` is the whole expected
// text, remarks included.
struct WrittenCase {
    Bytes frame;
    DisplayContext context;
    std::string meaning;
};

// Every command the panel sends, with the values whose words matter.
TEST(FrameFormatter, WrittenFramesInThePanelsWords) {
    ConfigRecord record;
    // In the order of the expected text: start threshold 75, full speed threshold 155, override 1,
    // ignition 1, input selection 0, analog selection 2, PWM input frequency 1, CAN input 1, PWM
    // output frequency 5, start run time 3, inverted 1. The last four bytes are reserved and go
    // unmentioned while they are all zero.
    record.bytes = {75, 155, 1, 1, 0, 2, 1, 1, 5, 3, 1, 0, 0, 0, 0};
    const auto setAll = CommandFrame::SetAll(kNodeAddress, record);
    ConfigRecord reserved;
    // Index 4 is the input selection, so 1 turns the thresholds into percent although this case is
    // described under kAnalog.
    reserved.bytes[4] = 1;
    // Index 12 is the second of the four reserved bytes (11 to 14). One that is not zero brings
    // all four into the text, as "reserved 00 AA 00 00".
    reserved.bytes[12] = 0xAA;
    const auto setAllReserved = CommandFrame::SetAll(kNodeAddress, reserved);
    const WrittenCase cases[] = {
        {Short(CMD_GET_FIRMWARE_VERSION, 0), kAnalog,
         "CMD_GET_FIRMWARE_VERSION asks for FirmwareVersion"},
        {Short(CMD_SET_START_RUN_TIME, 2), kAnalog,
         "CMD_SET_START_RUN_TIME StartRunTime = 2 (0.75s)"},
        {Short(CMD_GET_START_RUN_TIME, 0), kAnalog, "CMD_GET_START_RUN_TIME asks for StartRunTime"},
        {Short(CMD_SET_MOTOR_SPEED, 150), kAnalog,
         "CMD_SET_MOTOR_SPEED MotorSpeed = 150 (150 degrees F)"},
        {Short(CMD_SET_MOTOR_SPEED, 50), kPwm, "CMD_SET_MOTOR_SPEED MotorSpeed = 50 (50 Percent)"},
        {Short(CMD_SET_MOTOR_SPEED, 50), kCan, "CMD_SET_MOTOR_SPEED MotorSpeed = 50"},
        {Short(CMD_SET_USE_SENSOR, 1), kAnalog, "CMD_SET_USE_SENSOR UseSensor = 1 (Use Sensor)"},
        {Short(CMD_SET_USE_SENSOR, 0), kAnalog, "CMD_SET_USE_SENSOR UseSensor = 0 (slider)"},
        {Short(CMD_GET_START_THRESHOLD, 0), kAnalog,
         "CMD_GET_START_THRESHOLD asks for StartThreshold"},
        {Short(CMD_SET_START_THRESHOLD, 75), kAnalog,
         "CMD_SET_START_THRESHOLD StartThreshold = 75 (75 Degrees)"},
        {Short(CMD_SET_START_THRESHOLD, 75), kCan, "CMD_SET_START_THRESHOLD StartThreshold = 75"},
        {Short(CMD_GET_FULL_SPEED_THRESHOLD, 0), kAnalog,
         "CMD_GET_FULL_SPEED_THRESHOLD asks for FullSpeedThreshold"},
        {Short(CMD_SET_FULL_SPEED_THRESHOLD, 220), kPwm,
         "CMD_SET_FULL_SPEED_THRESHOLD FullSpeedThreshold = 220 (220 Percent)"},
        {Short(CMD_GET_OVERRIDE_INPUT, 0), kAnalog,
         "CMD_GET_OVERRIDE_INPUT asks for OverrideInput"},
        {Short(CMD_SET_OVERRIDE_INPUT, 1), kAnalog,
         "CMD_SET_OVERRIDE_INPUT OverrideInput = 1 (+12v)"},
        {Short(CMD_GET_INPUT_SELECTION, 0), kAnalog,
         "CMD_GET_INPUT_SELECTION asks for InputSelection"},
        {Short(CMD_SET_INPUT_SELECTION, 2), kAnalog,
         "CMD_SET_INPUT_SELECTION InputSelection = 2 (CAN)"},
        {Short(CMD_GET_PWM_INVERTED, 0), kAnalog, "CMD_GET_PWM_INVERTED asks for PwmInputInverted"},
        {Short(CMD_SET_PWM_INVERTED, 1), kAnalog,
         "CMD_SET_PWM_INVERTED PwmInputInverted = 1 (Inverted)"},
        {Short(CMD_SET_PWM_INVERTED, 0), kAnalog,
         "CMD_SET_PWM_INVERTED PwmInputInverted = 0 (not inverted)"},
        {Short(CMD_SET_IGNITION_INPUT, 1), kAnalog,
         "CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled)"},
        {Short(CMD_SET_IGNITION_INPUT, 0), kAnalog,
         "CMD_SET_IGNITION_INPUT IgnitionInput = 0 (Disabled)"},
        {Short(CMD_GET_IGNITION_INPUT, 0), kAnalog,
         "CMD_GET_IGNITION_INPUT asks for IgnitionInput"},
        {Short(CMD_SET_AUX_RELAY, 1), kAnalog, "CMD_SET_AUX_RELAY AuxRelay = 1 (On)"},
        {Short(CMD_SET_AUX_RELAY, 0), kAnalog, "CMD_SET_AUX_RELAY AuxRelay = 0 (Off)"},
        {Short(CMD_SET_AUX_RELAY, 7), kAnalog,
         "CMD_SET_AUX_RELAY AuxRelay = 7 (not a value the panel sends)"},
        {Short(CMD_GET_PWM_INPUT_FREQ, 0), kAnalog,
         "CMD_GET_PWM_INPUT_FREQ asks for PwmInputFrequency"},
        {Short(CMD_SET_PWM_INPUT_FREQ, 0), kAnalog,
         "CMD_SET_PWM_INPUT_FREQ PwmInputFrequency = 0 (80Hz)"},
        {Short(CMD_GET_PWM_OUTPUT_FREQ, 0), kAnalog,
         "CMD_GET_PWM_OUTPUT_FREQ asks for PwmOutputFrequency"},
        {Short(CMD_SET_PWM_OUTPUT_FREQ, 5), kAnalog,
         "CMD_SET_PWM_OUTPUT_FREQ PwmOutputFrequency = 5 (20KHz)"},
        {Short(CMD_SET_PWM_OUTPUT_FREQ, 6), kAnalog,
         "CMD_SET_PWM_OUTPUT_FREQ PwmOutputFrequency = 6 (not in the list)"},
        {Short(CMD_GET_ANALOG_SELECTION, 0), kAnalog,
         "CMD_GET_ANALOG_SELECTION asks for AnalogSelection"},
        {Short(CMD_SET_ANALOG_SELECTION, 1), kAnalog,
         "CMD_SET_ANALOG_SELECTION AnalogSelection = 1 (GM 12146312)"},
        {Short(CMD_GET_ALL, 0), kAnalog, "CMD_GET_ALL asks for the whole configuration"},
        // The record's thresholds take their unit from the record's own input mode, not the
        // panel's.
        {{setAll.bytes().begin(), setAll.bytes().end()},
         kPwm,
         "CMD_SET_ALL StartThreshold = 75 (75 Degrees), FullSpeedThreshold = 155 (155 Degrees), "
         "OverrideInput = 1 (+12v), IgnitionInput = 1 (Enabled), InputSelection = 0 (Analog "
         "Sensor), "
         "AnalogSelection = 2 (GM 15326388), PwmInputFrequency = 1 (100Hz), CanInput = 1 (Fuel "
         "Pressure), "
         "PwmOutputFrequency = 5 (20KHz), StartRunTime = 3 (1.0s), PwmInputInverted = 1 "
         "(Inverted)"},
        {{setAllReserved.bytes().begin(), setAllReserved.bytes().end()},
         kAnalog,
         "CMD_SET_ALL StartThreshold = 0 (0 Percent), FullSpeedThreshold = 0 (0 Percent), "
         "OverrideInput = 0 (Ground), IgnitionInput = 0 (Disabled), InputSelection = 1 (PWM), "
         "AnalogSelection = 0 (QMT Temp Sensor), PwmInputFrequency = 0 (80Hz), CanInput = 0 "
         "(Coolant Temp), "
         "PwmOutputFrequency = 0 (100Hz), StartRunTime = 0 (0.25s), PwmInputInverted = 0 (not "
         "inverted), "
         "reserved 00 AA 00 00"},
    };
    std::set<std::uint8_t> covered;
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeWrittenFrame(c.frame, c.context), c.meaning) << HexBytes(c.frame);
        // Index 5 holds the command code. Each frame in this table is a complete command, so the
        // index is in range.
        covered.insert(c.frame[5]);
    }
    // Ties the table above to kCommandTable: a command added there fails here, by name, until it
    // has a case of its own.
    for (const auto& info : kCommandTable) {
        EXPECT_TRUE(covered.contains(info.code)) << info.name;
    }
}

// A code at index 5 is enough for a description; the faults follow it. The size is judged by the
// command, not by the length byte: the nine-byte frame agrees with its length byte 02, yet is
// measured against 8. The last byte is taken as the checksum even when it has another role: in the
// seven-byte CMD_SET_ALL, 4B is both the start threshold, 75, and the checksum that should be 37.
// An unknown code ends the text at once, so the wrong checksum of the 0x99 frame is not mentioned.
TEST(FrameFormatter, WrittenBytesThatAreNoWellFormedFrameSaySo) {
    const WrittenCase cases[] = {
        {{}, kAnalog, "not a command frame: 0 bytes, too short for a command code"},
        {{0x3E}, kAnalog, "not a command frame: 1 byte, too short for a command code"},
        {{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x99, 0x00, 0x00},
         kAnalog,
         "command 0x99: not a known command"},
        {{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x34, 0x01, 0x78},
         kAnalog,
         "CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled); not a well-formed frame: checksum "
         "78, "
         "not 77"},
        {{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x34},
         kAnalog,
         "CMD_SET_IGNITION_INPUT IgnitionInput without a value; not a well-formed frame: 6 bytes, "
         "not 8, checksum 34, not AC"},
        {{0x41, 0x07, 0x02, 0x0F, 0x02, 0x35, 0x00, 0x00, 0x00},
         kAnalog,
         "CMD_GET_IGNITION_INPUT asks for IgnitionInput; to node 7; not a well-formed frame: 9 "
         "bytes, "
         "not 8, start byte 41, not 3E, length byte 02, not 01, bytes 3 and 4 not 0F 01, checksum "
         "00, "
         "not 70"},
        {{0x3E, 0x05, 0x0F, 0x0F, 0x01, 0x67, 0x4B},
         kAnalog,
         "CMD_SET_ALL StartThreshold = 75 (75 Degrees), FullSpeedThreshold = 0 (0 Degrees), "
         "OverrideInput = 0 (Ground), IgnitionInput = 0 (Disabled), InputSelection = 0 (Analog "
         "Sensor), "
         "AnalogSelection = 0 (QMT Temp Sensor), PwmInputFrequency = 0 (80Hz), CanInput = 0 "
         "(Coolant Temp), "
         "PwmOutputFrequency = 0 (100Hz), StartRunTime = 0 (0.25s), PwmInputInverted = 0 (not "
         "inverted); "
         "not a well-formed frame: 7 bytes, not 22, checksum 4B, not 37"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeWrittenFrame(c.frame, c.context), c.meaning) << HexBytes(c.frame);
    }
}

// `name` only labels a failed comparison; `read` holds the bytes as they came from the port, which
// need not be one whole reply.
struct ReadCase {
    const char* name;
    Bytes read;
    DisplayContext context;
    std::string meaning;
};

// Every reply code the panel decodes, with the values whose display differs.
TEST(FrameFormatter, ReadsAsThePanelShowsThem) {
    // The configuration starts at index 3 of these 18 bytes: 80 is the start threshold, 200 the
    // full speed threshold, and the last setting, 2 at index 13, is the inversion. Three bytes
    // stand before the 15-byte record that CMD_SET_ALL sends.
    const Bytes record{0, 0, 0, 80, 200, 0, 1, 1, 0, 1, 0, 0, 1, 2, 0, 0, 0, 0};
    // Replies have words of their own: override 1 reads "+12vdc" where the command says "+12v",
    // and inversion reads "Yes" or "No". In a single reply a 2 counts as Ground or No, like 0, but
    // inside CMD_GET_ALL an inversion of 2 is "not a value the panel sends". Firmware text ends at
    // the first zero byte, and quotes and unprintable bytes appear as \x and two hex digits, which
    // keeps the text on one line.
    const ReadCase cases[] = {
        {"firmware", Reply(0x08, {'V', '2', '.', '1', '8'}), kAnalog,
         "reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"V2.18\""},
        {"firmware unprintable", Reply(0x08, {'A', '\n', '"', 0xC3, 'Z'}), kAnalog,
         "reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"A\\x0A\\x22\\xC3Z\""},
        {"firmware ended by zero", Reply(0x08, {'A', 0, 'B', 'C', 'D'}), kAnalog,
         "reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"A\""},
        {"run time", Reply(0x17, {3}), kAnalog,
         "reply 0x17 CMD_GET_START_RUN_TIME: StartRunTime = 3 (1.0s)"},
        {"run time past the list", Reply(0x17, {9}), kAnalog,
         "reply 0x17 CMD_GET_START_RUN_TIME: StartRunTime = 9 (? 9)"},
        {"start threshold analog", Reply(0x20, {75}), kAnalog,
         "reply 0x20 CMD_GET_START_THRESHOLD: StartThreshold = 75 (75 Degrees)"},
        {"start threshold pwm", Reply(0x20, {77}), kPwm,
         "reply 0x20 CMD_GET_START_THRESHOLD: StartThreshold = 77 (77 Percent)"},
        {"full speed threshold can", Reply(0x22, {255}), kCan,
         "reply 0x22 CMD_GET_FULL_SPEED_THRESHOLD: FullSpeedThreshold = 255 (255)"},
        {"override +12", Reply(0x24, {1}), kAnalog,
         "reply 0x24 CMD_GET_OVERRIDE_INPUT: OverrideInput = 1 (+12vdc)"},
        {"override 2 is ground", Reply(0x24, {2}), kAnalog,
         "reply 0x24 CMD_GET_OVERRIDE_INPUT: OverrideInput = 2 (Ground)"},
        {"input selection", Reply(0x30, {1}), kAnalog,
         "reply 0x30 CMD_GET_INPUT_SELECTION: InputSelection = 1 (PWM)"},
        {"inverted", Reply(0x32, {1}), kAnalog,
         "reply 0x32 CMD_GET_PWM_INVERTED: PwmInputInverted = 1 (Yes)"},
        {"inverted 2 is no", Reply(0x32, {2}), kAnalog,
         "reply 0x32 CMD_GET_PWM_INVERTED: PwmInputInverted = 2 (No)"},
        {"ignition", Reply(0x35, {1}), kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled)"},
        {"pwm input frequency", Reply(0x37, {2}), kAnalog,
         "reply 0x37 CMD_GET_PWM_INPUT_FREQ: PwmInputFrequency = 2 (120Hz)"},
        {"pwm output frequency", Reply(0x39, {4}), kAnalog,
         "reply 0x39 CMD_GET_PWM_OUTPUT_FREQ: PwmOutputFrequency = 4 (14KHz)"},
        {"analog selection", Reply(0x41, {0}), kAnalog,
         "reply 0x41 CMD_GET_ANALOG_SELECTION: AnalogSelection = 0 (QMT Temp Sensor)"},
        {"get all", Reply(0x43, record), kPwm,
         "reply 0x43 CMD_GET_ALL: StartThreshold = 80 (80 Percent), FullSpeedThreshold = 200 "
         "(200 Percent), OverrideInput = 0 (Ground), IgnitionInput = 1 (Enabled), InputSelection = "
         "1 "
         "(PWM), AnalogSelection = 0 (QMT Temp Sensor), PwmInputFrequency = 1 (100Hz), CanInput = "
         "0 "
         "(Coolant Temp), PwmOutputFrequency = 0 (100Hz), StartRunTime = 1 (0.5s), "
         "PwmInputInverted "
         "= 2 (not a value the panel sends)"},
        {"stored configuration", Reply(0x68, record), kAnalog,
         "reply 0x68 RSP_SHOW_CONFIG: the panel shows the configuration it holds"},
        {"set code is no reply", Reply(0x34, {1}), kAnalog, "reply 0x34: not a known reply"},
        {"unknown code", Reply(0x99, {}), kAnalog, "reply 0x99: not a known reply"},
        // Unframed replies are read as the panel reads them: from fixed positions.
        {"unframed reply",
         {0, 0, 0, 0, 0x35, 0x00},
         kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 0 (Disabled)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeRead(c.read, c.context), c.meaning) << c.name;
    }
}

TEST(FrameFormatter, ShortReadsAndRepliesAfterTheFirst) {
    const auto ignition = Reply(0x35, {1});
    const auto runTime = Reply(0x17, {2});
    // Missing bytes count as 00, and the size needed runs to the last data byte without the
    // checksum: 5 + 1 = 6 for a single value, 5 + 5 = 10 for the firmware, 5 + 18 = 23 for
    // CMD_GET_ALL. So "V12" ends at the first byte filled in. Fewer than five bytes hold no code,
    // so nothing can be described. After the reply, a second one is reported as such, while other
    // bytes are counted. A single byte behind an unframed value goes unmentioned; it stands where
    // a framed reply has its checksum.
    const ReadCase cases[] = {
        {"one byte", {0x3C}, kAnalog, "not a known reply (1 byte, too short for a reply code)"},
        {"four bytes",
         {0x3C, 0x05, 0x01, 0x0F},
         kAnalog,
         "not a known reply (4 bytes, too short for a reply code)"},
        {"no value",
         {0x3C, 0x05, 0x01, 0x0F, 0x35},
         kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 0 (Disabled); short read: 5 of 6 "
         "bytes, "
         "the rest read as 00"},
        {"firmware ends after byte 7",
         {0x3C, 0x05, 0x05, 0x0F, 0x08, 'V', '1', '2'},
         kAnalog,
         "reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"V12\"; short read: 8 of 10 "
         "bytes, the rest read as 00"},
        {"get all cut short",
         {0x3C, 0x05, 0x12, 0x0F, 0x43, 0, 0, 0, 75},
         kAnalog,
         "reply 0x43 CMD_GET_ALL: StartThreshold = 75 (75 Degrees), FullSpeedThreshold = 0 (0 "
         "Degrees), OverrideInput = 0 (Ground), IgnitionInput = 0 (Disabled), InputSelection = 0 "
         "(Analog Sensor), AnalogSelection = 0 (QMT Temp Sensor), PwmInputFrequency = 0 (80Hz), "
         "CanInput = 0 (Coolant Temp), PwmOutputFrequency = 0 (100Hz), StartRunTime = 0 (0.25s), "
         "PwmInputInverted = 0 (not inverted); short read: 9 of 23 bytes, the rest read as 00"},
        {"two replies", Concat(ignition, runTime), kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); only the first reply of "
         "this read was used"},
        {"two unframed replies",
         {0, 0, 0, 0, 0x35, 1, 0, 0, 0, 0, 0x17, 2},
         kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); only the first reply of "
         "this read was used"},
        {"trailing noise", Concat(ignition, {0xFF, 0xEE}), kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); 2 bytes after the reply "
         "not used"},
        {"unframed trailing byte",
         {0, 0, 0, 0, 0x35, 1, 0xEE},
         kAnalog,
         "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeRead(c.read, c.context), c.meaning) << c.name;
    }
}

// Noise ahead of a well-formed reply, as a noisy line delivers it: the reply behind it is read.
TEST(FrameFormatter, ReadsTheReplyBehindNoise) {
    Bytes noise;
    for (int i = 0; i < 40; ++i) {
        // Ten rounds of four values, none of them 0x3C, the byte a framed reply starts with, so no
        // false start comes before the real one.
        noise.push_back(std::array<std::uint8_t, 4>{0xA5, 0x5A, 0xFF, 0x00}[i % 4]);
    }
    EXPECT_EQ(DescribeRead(Concat(noise, Reply(0x20, {100})), kPwm),
              "reply 0x20 CMD_GET_START_THRESHOLD: StartThreshold = 100 (100 Percent); 40 bytes "
              "before the reply not used");
    // Remarks keep the order of the line: first what came before the reply, then what came after.
    // One byte takes the singular.
    EXPECT_EQ(DescribeRead(Concat({0xEE}, Concat(Reply(0x35, {1}), Reply(0x17, {2}))), kAnalog),
              "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); 1 byte before the "
              "reply not used; only the first reply of this read was used");
}

TEST(FrameFormatter, GarbageGivesOneLineOfText) {
    Bytes noise;
    for (int i = 0; i < 300; ++i) {
        // Fixed noise, so a failure can be repeated: 0B, 30, 55, 7A and so on. The step 37 is odd,
        // so 256 bytes in a row take every byte value once, and 300 bytes include line breaks,
        // tabs and both start bytes.
        noise.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    // Takes prefixes of 0, 7, 14 and so on up to 294 bytes, so the empty read is covered too. The
    // context is left to its default in both calls.
    for (std::size_t size = 0; size <= noise.size(); size += 7) {
        const Bytes read(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(size));
        for (const auto& text : {DescribeRead(read), DescribeWrittenFrame(read)}) {
            EXPECT_FALSE(text.empty());
            // Raw line breaks or tabs from the input would split or shift the line of text.
            EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << text;
        }
    }
    // FormatRead must give the hex and the meaning of the same bytes. This reply is well formed:
    // the bytes before 79 add up to 0x87, and 0x87 + 0x79 = 0x100.
    const auto formatted = FormatRead(Bytes{0x3C, 0x05, 0x01, 0x0F, 0x35, 0x01, 0x79});
    EXPECT_EQ(formatted.hex, "3C 05 01 0F 35 01 79");
    EXPECT_EQ(formatted.meaning, "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled)");
}

// A well-formed reply that answers nothing the panel asks is said to be so, and nothing more,
// whatever follows it (an input the fuzz target found).
TEST(FrameFormatter, AnUnknownWellFormedReplyIsOnlyNamed) {
    // The first well-formed reply starts at index 1: 3C 02 00 05 81 3C, with no data and the code
    // 0x81. Its first five bytes add up to 0xC4, and 0xC4 + 0x3C = 0x100. The same six bytes come
    // again at index 10, yet neither the 3F in front nor this second reply earns a remark, because
    // the code is unknown.
    const Bytes read{0x3F, 0x3C, 0x02, 0x00, 0x05, 0x81, 0x3C, 0x57, 0x31, 0x08,
                     0x3C, 0x02, 0x00, 0x05, 0x81, 0x3C, 0x57, 0x31, 0x08, 0x21,
                     0x01, 0x00, 0x3C, 0x05, 0x00, 0x27, 0x17, 0x74};
    EXPECT_EQ(DescribeRead(read, kCan), "reply 0x81: not a known reply");
}

// Reads far longer than one read of the port, as the tool hands over the bytes it dropped: a
// second reply is still found after the first, and nothing runs past the bytes given.
TEST(FrameFormatter, ReadsOfAnyLengthAreWordedWhole) {
    for (const std::size_t size : {std::size_t{1000}, std::size_t{65536}}) {
        Bytes noise;
        for (std::size_t i = 0; i < size; ++i) {
            noise.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        }
        const auto ignition = Reply(0x35, {1});
        // A run of the reply's own start byte, so each position looks like the start of another
        // reply. With 3C (60) as its length byte such a reply would take 66 bytes, and 66 times 60
        // is 3960, which leaves 120 modulo 256 instead of 0. None is well formed, so the whole run
        // is counted as unused bytes.
        const Bytes alike(size, ignition[0]);
        // The second reply stands behind all the noise, so it is found only if the search goes on
        // to the very end of the read.
        EXPECT_EQ(DescribeRead(Concat(Concat(ignition, noise), Reply(0x17, {2}))),
                  "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); only the first "
                  "reply of this read was used")
            << size;
        EXPECT_EQ(DescribeRead(Concat(ignition, alike)),
                  "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 1 (Enabled); " +
                      std::to_string(size) + " bytes after the reply not used")
            << size;
        const auto formatted = FormatRead(noise);
        // Two digits a byte and a blank between neighbours: 1000 bytes give 2999 characters, so a
        // shortened dump would fail here.
        EXPECT_EQ(formatted.hex.size(), size * 3 - 1);
        EXPECT_EQ(formatted.meaning.find_first_of("\r\n\t"), std::string::npos);
        EXPECT_FALSE(DescribeWrittenFrame(noise).empty());
    }
}

}  // namespace
}  // namespace fancfg::protocol
