#include "protocol/reply_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/commands.h"
#include "tests/protocol/reply_bytes.h"

namespace fancfg::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_bytes::Concat;

// Puts five bytes ahead of the data and a checksum after it, so one data byte makes a reply of 7
// bytes. The offsets expected below rest on this.
Bytes Framed(std::uint8_t code, Bytes data) {
    return test_bytes::Reply(code, std::move(data));
}

// The noise `fancfg-sim --garbage N` sends ahead of each reply.
Bytes Noise(std::size_t count) {
    // The pattern has no 0x3C in it, so noise can never look like the start of a frame.
    static constexpr std::uint8_t kPattern[] = {0xA5, 0x5A, 0xFF, 0x00};
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(kPattern[i % 4]);
    }
    return bytes;
}

struct ReadCase {
    const char* name;
    Bytes read;
    // Where the frame starts in the read. It is 0 for an unframed read too, so it means something
    // only together with framed.
    std::size_t offset;
    bool framed;
    std::uint8_t code;
    std::uint8_t value;
};

TEST(ReplyReader, TakesTheFirstWellFormedReplyAndElseTheFixedPositions) {
    const auto ignition = Framed(CMD_GET_IGNITION_INPUT, {1});
    const auto runTime = Framed(CMD_GET_START_RUN_TIME, {2});
    Bytes badChecksum = runTime;
    // A frame's bytes sum to 0 modulo 256. Flipping all bits of the last one always changes it, so
    // the sum no longer comes out and the reader must move on to the reply at byte 7.
    badChecksum.back() ^= 0xFF;
    // A start byte alone proves nothing: in 3C 05 F0 the length byte claims 240 data bytes, more
    // than the read holds, so the search has to go on and find the real frame at byte 3. With no
    // frame at all, code and value come from bytes 4 and 5, which in the noise are A5 and 5A.
    const ReadCase cases[] = {
        {"framed at byte 0", ignition, 0, true, 0x35, 1},
        {"behind 40 bytes of noise", Concat(Noise(40), ignition), 40, true, 0x35, 1},
        {"first of two", Concat(ignition, runTime), 0, true, 0x35, 1},
        {"a bad checksum is passed over", Concat(badChecksum, ignition), 7, true, 0x35, 1},
        {"a start byte whose length runs past the read", Concat({0x3C, 0x05, 0xF0}, runTime), 3,
         true, 0x17, 2},
        {"unframed: fixed positions", {0, 0, 0, 0, 0x35, 1, 0xEE}, 0, false, 0x35, 1},
        {"unframed noise", Noise(40), 0, false, 0xA5, 0x5A},
        {"too short for a code", {0x3C, 0x05}, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const Reply reply = ReadReply(c.read);
        EXPECT_EQ(reply.offset, c.offset) << c.name;
        EXPECT_EQ(reply.framedLength.has_value(), c.framed) << c.name;
        EXPECT_EQ(reply.code, c.code) << c.name;
        EXPECT_EQ(reply.Value(), c.value) << c.name;
    }
}

TEST(ReplyReader, NamesTheRequestAndTheParameterAReplyAnswers) {
    const Reply threshold = ReadReply(Concat(Noise(9), Framed(CMD_GET_START_THRESHOLD, {75})));
    ASSERT_NE(threshold.row, nullptr);
    EXPECT_EQ(threshold.row->recordByte, RecordByte::StartThreshold);
    EXPECT_EQ(threshold.answers->code, CMD_GET_START_THRESHOLD);
    EXPECT_TRUE(threshold.Known());

    const Reply all = ReadReply(Framed(CMD_GET_ALL, Bytes(18, 0)));
    EXPECT_EQ(all.row, nullptr);
    EXPECT_TRUE(all.Known());
    EXPECT_TRUE(ReadReply(Framed(RSP_SHOW_CONFIG, {})).Known());
    // A set code is no reply, and noise is none either.
    EXPECT_FALSE(ReadReply(Framed(CMD_SET_IGNITION_INPUT, {1})).Known());
    EXPECT_FALSE(ReadReply(Noise(40)).Known());
}

TEST(ReplyReader, ReadsEveryWellFormedReplyOfARead) {
    const auto ignition = Framed(CMD_GET_IGNITION_INPUT, {1});
    const auto record = Framed(CMD_GET_ALL, Bytes(18, 0));
    // The read is 3 bytes of noise, the 7-byte ignition reply, 2 more of noise, the record reply
    // and a frame cut off after two bytes. The second reply therefore starts at 3 + 7 + 2 = 12,
    // and the cut-off one must not count as a third.
    const auto replies = ReadReplies(
        Concat(Concat(Concat(Concat(Noise(3), ignition), Noise(2)), record), Bytes{0x3C, 1}));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].offset, 3u);
    EXPECT_EQ(replies[0].code, CMD_GET_IGNITION_INPUT);
    EXPECT_EQ(replies[1].offset, 3u + ignition.size() + 2u);
    EXPECT_EQ(replies[1].code, CMD_GET_ALL);

    // A read without a well-formed reply is still read once, from its fixed positions.
    const auto none = ReadReplies(Noise(12));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0].framedLength);
}

// The one look a reader waiting for the rest of a reply takes agrees with the full read: a length
// exactly when the read starts with a whole well-formed reply.
TEST(ReplyReader, TellsTheLengthOfTheReplyAReadStartsWith) {
    const auto runTime = Framed(CMD_GET_START_RUN_TIME, {2});
    Bytes badChecksum = runTime;
    badChecksum.back() ^= 0xFF;
    const struct {
        const char* name;
        Bytes read;
        std::optional<std::size_t> length;
    } cases[] = {
        {"a whole reply", runTime, runTime.size()},
        {"with bytes after it", Concat(runTime, Noise(5)), runTime.size()},
        {"one byte short", Bytes(runTime.begin(), runTime.end() - 1), std::nullopt},
        {"a bad checksum", badChecksum, std::nullopt},
        {"behind noise", Concat(Noise(3), runTime), std::nullopt},
        {"a start byte alone", {0x3C}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingReplyLength(c.read), c.length) << c.name;
        const Reply reply = ReadReply(c.read);
        EXPECT_EQ(reply.framedLength && reply.offset == 0, c.length.has_value()) << c.name;
    }
}

// However long the read, a reply is found wherever it starts and every one after it.
TEST(ReplyReader, ReadsOfAnyLength) {
    const auto ignition = Framed(CMD_GET_IGNITION_INPUT, {1});
    for (const std::size_t noise : {std::size_t{299}, std::size_t{1000}, std::size_t{65536}}) {
        const Reply late = ReadReply(Concat(Noise(noise), ignition));
        ASSERT_TRUE(late.framedLength) << noise;
        EXPECT_EQ(late.offset, noise);
        EXPECT_EQ(late.code, CMD_GET_IGNITION_INPUT);

        const auto replies = ReadReplies(Concat(Concat(ignition, Bytes(noise, 0x3C)), ignition));
        ASSERT_EQ(replies.size(), 2u) << noise;
        EXPECT_EQ(replies[1].offset, ignition.size() + noise);
    }
}

TEST(ReplyReader, ReadsNothingPastAWellFormedReply) {
    // A record reply cut to two data bytes: the rest of the record reads as zero, not as the
    // bytes that follow the reply.
    const Reply reply = ReadReply(Concat(Framed(CMD_GET_ALL, {0, 0}), Bytes(20, 0x77)));
    ASSERT_TRUE(reply.framedLength);
    // The framed reply is 5 + 2 + 1 = 8 bytes long and the record starts at byte 8, so a reader
    // that ignored the reply's end would fill the record with 0x77.
    EXPECT_EQ(reply.frame.Record(), ConfigRecord{});
}

struct WordsCase {
    std::uint8_t code;
    std::uint8_t value;
    // Passed in separately because a one-value reply does not say which mode the unit is in, and
    // the unit of a threshold depends on it.
    std::uint8_t inputSelection;
    std::string shown;
};

// The words of the panel's result column, worked out once for the panel, the log and the tool.
TEST(ReplyReader, WordsAValueAsThePanelsResultColumn) {
    // These words are not those of ValueWords throughout: override input 1 is "+12vdc" here and
    // "+12v" there. "No " keeps its trailing blank, so the comparison has to stay exact.
    const WordsCase cases[] = {
        {CMD_GET_START_THRESHOLD, 75, 0, "75 Degrees"},
        {CMD_GET_START_THRESHOLD, 77, 1, "77 Percent"},
        {CMD_GET_FULL_SPEED_THRESHOLD, 255, 2, "255"},
        {CMD_GET_OVERRIDE_INPUT, 1, 0, "+12vdc"},
        {CMD_GET_OVERRIDE_INPUT, 2, 0, "Ground"},
        {CMD_GET_PWM_INVERTED, 1, 1, "Yes"},
        {CMD_GET_PWM_INVERTED, 2, 1, "No "},
        {CMD_GET_START_RUN_TIME, 3, 1, "1.0s"},
        {CMD_GET_START_RUN_TIME, 9, 1, "? 9"},
        {CMD_GET_INPUT_SELECTION, 2, 0, "CAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownWords(ReadReply(Framed(c.code, {c.value})), c.inputSelection), c.shown)
            << int{c.code} << " " << int{c.value};
    }
    EXPECT_EQ(ShownWords(ReadReply(Framed(CMD_GET_FIRMWARE_VERSION, {'V', '2', '.', '1', '8'})), 0),
              "");
}

}  // namespace
}  // namespace fancfg::protocol
