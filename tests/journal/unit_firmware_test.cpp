/*
 * Feeds framed replies through the protocol's reader into a UnitFirmware and checks the text it
 * keeps. A firmware reply replaces the text, other input leaves it, and Forget empties it.
 */
#include "journal/unit_firmware.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "protocol/checksum.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"

namespace fancfg::journal {
namespace {

// A well-formed reply as the controller frames it.
std::vector<std::uint8_t> Framed(std::uint8_t code, std::string_view data) {
    // Five bytes come before the data, with the code at index 4. The checksum covers all bytes
    // before itself, and its length argument is one byte, so data may be at most 250 bytes.
    std::vector<std::uint8_t> reply{0x3C, protocol::kNodeAddress,
                                    static_cast<std::uint8_t>(data.size()), 0x0F, code};
    reply.insert(reply.end(), data.begin(), data.end());
    reply.push_back(protocol::FrameChecksum(reply.data(), static_cast<std::uint8_t>(reply.size())));
    return reply;
}

protocol::Reply Heard(const std::vector<std::uint8_t>& bytes) {
    return protocol::ReadReply(bytes);
}

TEST(UnitFirmware, IsTheLastFirmwareReplyWithoutItsBlanks) {
    UnitFirmware firmware;
    // Empty until a firmware reply is heard; blanks are then trimmed at either end.
    EXPECT_EQ(firmware.Text(), "");
    firmware.Heard(Heard(Framed(protocol::CMD_GET_FIRMWARE_VERSION, "V2.1 ")));
    EXPECT_EQ(firmware.Text(), "V2.1");
    firmware.Heard(Heard(Framed(protocol::CMD_GET_FIRMWARE_VERSION, " V2.2")));
    EXPECT_EQ(firmware.Text(), "V2.2");
}

TEST(UnitFirmware, OtherRepliesAndNoiseLeaveItAsItWas) {
    UnitFirmware firmware;
    firmware.Heard(Heard(Framed(protocol::CMD_GET_FIRMWARE_VERSION, "V2.1 ")));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"another parameter's reply", Framed(protocol::CMD_GET_INPUT_SELECTION, "\x01")},
        // The firmware code at its fixed position, but no reply's framing around it.
        {"noise",
         {0x7E, 0x01, 0x02, 0x03, protocol::CMD_GET_FIRMWARE_VERSION, 'X', 'Y', 'Z', '1', '2',
          0x55}},
    };
    // One object serves both cases, so the text must survive them in turn.
    for (const auto& c : cases) {
        firmware.Heard(Heard(c.bytes));
        EXPECT_EQ(firmware.Text(), "V2.1") << c.name;
    }
}

TEST(UnitFirmware, ForgottenWhenTheUnitMayHaveChanged) {
    UnitFirmware firmware;
    firmware.Heard(Heard(Framed(protocol::CMD_GET_FIRMWARE_VERSION, "V2.1 ")));
    firmware.Forget();
    EXPECT_EQ(firmware.Text(), "");
}

}  // namespace
}  // namespace fancfg::journal
