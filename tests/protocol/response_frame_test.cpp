/*
 * Checks the view that reads a reply by fixed byte positions: code at 4, value or text from 5,
 * record from 8. It does no search and no checksum test, and a position past the data reads as
 * zero, so short replies need no special handling by the caller.
 */
#include "protocol/response_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace fancfg::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ResponseFrame, PositionsPastTheDataReadAsZero) {
    // Five bytes end with the code at position 4, so the value at position 5 is already missing.
    const Bytes shortReply{0x3C, 0x05, 0x01, 0x0F, 0x17};
    const ResponseFrame frame(shortReply);
    EXPECT_EQ(frame.Code(), 0x17);
    EXPECT_EQ(frame.Value(), 0x00);
    EXPECT_EQ(frame.At(299), 0x00);
    EXPECT_EQ(frame.At(100000), 0x00);
    EXPECT_EQ(ResponseFrame(Bytes{}).Code(), 0x00);
}

TEST(ResponseFrame, FirmwareText) {
    // The text is at most five characters, bytes 5 to 9: in the first case 0x77 at byte 10 is left
    // out.
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{0, 0, 0, 0, 0x08, 'F', 'W', '1', '.', '3', 0x77}, "FW1.3"},
        {{0, 0, 0, 0, 0x08, 'V', '1', '2'}, "V12"},        // the reply ends after byte 7
        {{0, 0, 0, 0, 0x08, 'A', 0, 'B', 'C', 'D'}, "A"},  // a zero byte ends the text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResponseFrame(c.bytes).FirmwareText(), c.text);
    }
}

TEST(ResponseFrame, TwoRepliesInOneReadDecodeAsTheFirst) {
    // The second reply starts at byte 7, beyond the positions that Code and Value look at.
    const Bytes two{0x3C, 0x05, 0x01, 0x0F, 0x35, 0x01, 0x00, 0x3C, 0x05, 0x01, 0x0F, 0x17, 0x03};
    const ResponseFrame frame(two);
    EXPECT_EQ(frame.Code(), 0x35);
    EXPECT_EQ(frame.Value(), 0x01);
}

TEST(ResponseFrame, GetAllRecordFromBytesEightToTwentyTwo) {
    // 23 bytes are just enough: 8 ahead of the record and 15 for the record itself.
    Bytes exact(23, 0);
    exact[4] = 0x43;
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        exact[kGetAllReplyOffset + k] = static_cast<std::uint8_t>(0x10 + k);
    }
    ConfigRecord expected;
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        expected.bytes[k] = static_cast<std::uint8_t>(0x10 + k);
    }
    EXPECT_EQ(ResponseFrame(exact).Record(), expected);

    Bytes full = exact;
    // Filling up with 0xEE would show any byte after the record that slipped into it.
    full.resize(ResponseFrame::kMaxSize, 0xEE);
    EXPECT_EQ(ResponseFrame(full).Record(), expected);

    Bytes shortReply(exact.begin(), exact.begin() + 12);  // record bytes 0 to 3 only
    ConfigRecord zeroFilled;
    for (std::size_t k = 0; k < 4; ++k) {
        zeroFilled.bytes[k] = expected.bytes[k];
    }
    EXPECT_EQ(ResponseFrame(shortReply).Record(), zeroFilled);
}

}  // namespace
}  // namespace fancfg::protocol
