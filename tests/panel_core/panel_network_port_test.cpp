// The core's Panel over a real port: a serial server on 127.0.0.1 that the test plays
// (socket://), on Linux's sockets and on Winsock alike, so that the same handlers, link and
// worker are held on both systems by what goes over the wire.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "panel_core/control_event.h"
#include "panel_core/control_ids.h"
#include "protocol/checksum.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "tests/panel_core/fake_panel_view.h"
#include "tests/serial/far_side.h"

namespace fancfg::panel_core::testing {
namespace {

namespace id = panel::id;

// A well-formed reply as the controller frames it.
std::vector<std::uint8_t> Framed(std::uint8_t code, std::string_view data) {
    std::vector<std::uint8_t> reply{0x3C, protocol::kNodeAddress,
                                    static_cast<std::uint8_t>(data.size()), 0x0F, code};
    reply.insert(reply.end(), data.begin(), data.end());
    reply.push_back(protocol::FrameChecksum(reply.data(), static_cast<std::uint8_t>(reply.size())));
    return reply;
}

std::vector<std::uint8_t> Bytes(const protocol::CommandFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

TEST(PanelOnANetworkPort, OpensAsksForTheFirmwareShowsTheAnswerAndCloses) {
    serial::testing::FarSide unit;
    PanelRig rig;
    const std::string url = unit.Url("socket");
    rig.view.SetText(id::kPort, url);

    rig.panel->OnControlEvent(id::kOpen, ControlEvent::Clicked);

    ASSERT_TRUE(unit.Accept());
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.view.GetText(id::kOpen) == "Close"; }))
        << rig.view.GetText(id::kStatus);
    EXPECT_EQ(rig.view.GetText(id::kStatus).rfind(url + ": ", 0), 0u)
        << "the status says where the port leads: " << rig.view.GetText(id::kStatus);
    EXPECT_FALSE(rig.view.IsControlEnabled(id::kPort)) << "the port in use stays on screen";

    // The open asks for the firmware at once; the answer goes into its box.
    const auto request = Bytes(protocol::CommandFrame::Short(
        protocol::kNodeAddress, protocol::CMD_GET_FIRMWARE_VERSION, 0));
    EXPECT_EQ(unit.Receive(request.size()), request);
    unit.Send(Framed(protocol::CMD_GET_FIRMWARE_VERSION, "V2.18"));
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.view.GetText(id::kFirmwareVersion) == "V2.18"; }))
        << rig.view.GetText(id::kFirmwareVersion);

    // A Verify of a row goes out on the line as its get command.
    rig.panel->OnControlEvent(id::kVerifyStartRunTime, ControlEvent::Clicked);
    const auto get = Bytes(
        protocol::CommandFrame::Short(protocol::kNodeAddress, protocol::CMD_GET_START_RUN_TIME, 0));
    EXPECT_EQ(unit.Receive(get.size()), get);

    rig.panel->OnControlEvent(id::kOpen, ControlEvent::Clicked);
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.view.GetText(id::kOpen) == "Open"; }));
    EXPECT_EQ(rig.view.GetText(id::kStatus), url + " closed successfully");
    EXPECT_TRUE(rig.view.IsControlEnabled(id::kPort));
    EXPECT_TRUE(rig.prompts.Messages().empty());
}

}  // namespace
}  // namespace fancfg::panel_core::testing
