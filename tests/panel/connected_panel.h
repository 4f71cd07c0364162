#pragma once
// The panel connected to the simulated controller, with the firmware version answered, plus the
// few steps the reply, set/verify and testing tests share.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/panel/frame_helpers.h"
#include "tests/panel/panel_fixture.h"

namespace fancfg::panel::testing {

// Names the instances of a table of cases after the case's `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
        return instance.param.name;
    }
};

class ConnectedPanel : public PanelFixture {
  protected:
    // Opens COM1 and waits until the firmware reply that opening asks for is shown, so that no
    // reply of the connection is still on its way when a test begins.
    void Connect() {
        ASSERT_TRUE(OpenPort());
        ASSERT_TRUE(WaitForFrames(1));
        ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    }

    // Lays the panel out for an input source as the user does, and waits until the controller
    // has the new source (0 Analog Sensor, 1 PWM, 2 CAN).
    void SwitchSource(int source) {
        if (Selected(id::kInputSelection) == source) {
            return;
        }
        const auto before = Frames().size();
        Choose(id::kInputSelection, source);
        ASSERT_TRUE(WaitForFrames(before + 1));
        ASSERT_EQ(Dlg().Core().InputSource(), source);
    }

    // Hands one read's bytes to the decoder on the user-interface thread.
    void Decode(const std::vector<std::uint8_t>& bytes) {
        Dlg().Core().DecodeReply(bytes.data(), bytes.size());
    }

    // A request reaches the controller within one read window; after several of them without a
    // new frame, nothing was requested.
    ::testing::AssertionResult NothingSentSince(std::size_t frameCount) {
        PumpFor(5 * panelOptions.serial.timing.readWindow);
        const auto now = Frames().size();
        if (now == frameCount) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << (now - frameCount) << " frame(s) were sent";
    }

    // The last frame the controller received.
    Bytes LastFrame() const {
        const auto frames = Frames();
        return frames.empty() ? Bytes{} : frames.back();
    }

    static std::string Blanks(int width) {
        return std::string(static_cast<std::size_t>(width), ' ');
    }
};

}  // namespace fancfg::panel::testing
