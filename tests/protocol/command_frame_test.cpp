/*
 * Pins down the bytes of the command frames sent to the controller: short frames of eight bytes
 * and the set-all frame of twenty-two. Worked frames are compared byte for byte, then every
 * command with every value and a run of random records are checked for the rule that a whole frame
 * sums to zero modulo 256. The checksum function and the command table, on which the frames rest,
 * have tests of their own at the end.
 */
#include "protocol/command_frame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/checksum.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The copy gives both sides of a comparison the same type, so a mismatch prints the bytes.
Bytes ToVector(const CommandFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

struct WorkedFrame {
    const char* what;
    std::uint8_t code;
    std::uint8_t value;
    Bytes wire;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const WorkedFrame& c, std::ostream* os) {
    *os << c.what;
}

class WorkedFrames : public ::testing::TestWithParam<WorkedFrame> {};

TEST_P(WorkedFrames, ShortFrameMatchesTheWire) {
    const auto& c = GetParam();
    EXPECT_EQ(ToVector(CommandFrame::Short(kNodeAddress, c.code, c.value)), c.wire) << c.what;
}

// The last byte brings the sum of the frame to a multiple of 256. For the firmware query the first
// seven bytes sum to 0x5C, and 0x100 - 0x5C = 0xA4. With full speed 220 the sum passes one byte:
// 0x153 keeps 0x53, which gives 0xAD.
INSTANTIATE_TEST_SUITE_P(
    Protocol, WorkedFrames,
    ::testing::Values(
        WorkedFrame{"firmware query",
                    CMD_GET_FIRMWARE_VERSION,
                    0x00,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x08, 0x00, 0xA4}},
        WorkedFrame{
            "relay on", CMD_SET_AUX_RELAY, 0x01, {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x36, 0x01, 0x75}},
        WorkedFrame{
            "relay off", CMD_SET_AUX_RELAY, 0x00, {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x36, 0x00, 0x76}},
        WorkedFrame{"get ignition",
                    CMD_GET_IGNITION_INPUT,
                    0x00,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x35, 0x00, 0x77}},
        WorkedFrame{"ignition Enabled",
                    CMD_SET_IGNITION_INPUT,
                    0x01,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x34, 0x01, 0x77}},
        WorkedFrame{"input CAN",
                    CMD_SET_INPUT_SELECTION,
                    0x02,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x02, 0x79}},
        WorkedFrame{"input PWM",
                    CMD_SET_INPUT_SELECTION,
                    0x01,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x01, 0x7A}},
        WorkedFrame{"start threshold 75",
                    CMD_SET_START_THRESHOLD,
                    75,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x21, 0x4B, 0x40}},
        WorkedFrame{"full speed 220",
                    CMD_SET_FULL_SPEED_THRESHOLD,
                    220,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x23, 0xDC, 0xAD}},
        WorkedFrame{"PWM output 20KHz",
                    CMD_SET_PWM_OUTPUT_FREQ,
                    0x05,
                    {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x40, 0x05, 0x67}},
        WorkedFrame{
            "get all", CMD_GET_ALL, 0x00, {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x43, 0x00, 0x69}}),
    // "start threshold 75" runs as StartThreshold75.
    [](const auto& instance) {
        // Test names may not contain blanks, so each blank is dropped and the letter after it is
        // raised. The cast to unsigned char is needed because toupper is undefined for negative
        // values.
        std::string name;
        bool wordStart = true;
        for (const char c : std::string_view(instance.param.what)) {
            if (c == ' ') {
                wordStart = true;
                continue;
            }
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        }
        return name;
    });

TEST(CommandFrame, SetAllOfAnEmptyRecord) {
    // Six header bytes and fifteen zero record bytes make 21, and the checksum is the 22nd. The
    // header sums to 0xC9, so the checksum is 0x100 - 0xC9 = 0x37.
    Bytes expected{0x3E, 0x05, 0x0F, 0x0F, 0x01, 0x67};
    expected.resize(21, 0x00);
    expected.push_back(0x37);
    EXPECT_EQ(ToVector(CommandFrame::SetAll(kNodeAddress, ConfigRecord{})), expected);
}

TEST(CommandFrame, SetAllCarriesRecordByteKAtFrameByteSixPlusK) {
    ConfigRecord record;
    // The record bytes run from 0xA0 to 0xAE, all different, so a swapped or shifted byte shows
    // up.
    std::iota(record.bytes.begin(), record.bytes.end(), std::uint8_t{0xA0});
    const auto frame = CommandFrame::SetAll(kNodeAddress, record);
    ASSERT_EQ(frame.size(), CommandFrame::kSetAllSize);
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        EXPECT_EQ(frame.bytes()[kSetAllFrameOffset + k], record.bytes[k]) << "record byte " << k;
    }
}

std::uint8_t SumOf(std::span<const std::uint8_t> bytes) {
    // Adding up in unsigned int and cutting to eight bits at the end gives the sum modulo 256.
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

TEST(CommandFrame, EveryFrameSumsToZero) {
    for (const auto& command : kCommandTable) {
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int value = 0; value <= 0xFF; ++value) {
            const auto frame =
                CommandFrame::Short(kNodeAddress, command.code, static_cast<std::uint8_t>(value));
            ASSERT_EQ(frame.size(), CommandFrame::kShortSize);
            ASSERT_EQ(SumOf(frame.bytes()), 0) << command.name << " value " << value;
        }
    }
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced. The
    // distribution works on int because the standard does not allow it for byte types.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 0xFF);
    for (int round = 0; round < 500; ++round) {
        ConfigRecord record;
        for (auto& b : record.bytes) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        ASSERT_EQ(SumOf(CommandFrame::SetAll(kNodeAddress, record).bytes()), 0);
    }
}

TEST(FrameChecksum, EdgeCases) {
    // 0x80 + 0x80 and 0x10 + 0xF0 each make 0x100, so the sum over four bytes is zero and so is
    // the checksum. A length of zero also gives zero, and the first byte alone gives 0x100 - 0x80
    // = 0x80.
    const std::uint8_t zeroSum[] = {0x80, 0x80, 0x10, 0xF0};
    EXPECT_EQ(FrameChecksum(zeroSum, 0), 0x00);
    EXPECT_EQ(FrameChecksum(zeroSum, 4), 0x00);
    EXPECT_EQ(FrameChecksum(zeroSum, 1), 0x80);
    const std::uint8_t firmware[] = {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x08, 0x00};
    EXPECT_EQ(FrameChecksum(firmware, 7), 0xA4);
}

TEST(CommandTable, CodesAreUniqueAndGetsAnswerWithTheirOwnCode) {
    EXPECT_EQ(kCommandTable.size(), 26u);
    // The reference matters: FindCommand is compared by address with the table's own entry, which
    // a copy would never match. Were a code listed twice, one of the two entries would get the
    // other's address and fail.
    for (const auto& a : kCommandTable) {
        EXPECT_EQ(FindCommand(a.code), &a) << a.name;
        if (a.kind == CommandKind::Get) {
            ASSERT_TRUE(a.replyCode.has_value()) << a.name;
            EXPECT_EQ(*a.replyCode, a.code) << a.name;
        } else {
            EXPECT_FALSE(a.replyCode.has_value()) << a.name;
        }
    }
    // This code occurs only in replies, so it must not be found among the commands.
    EXPECT_EQ(FindCommand(RSP_SHOW_CONFIG), nullptr);
}

}  // namespace
}  // namespace fancfg::protocol
