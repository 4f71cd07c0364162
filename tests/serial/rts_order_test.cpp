// The order of the modem-line steps around a write, seen through a line control that records
// each step together with how many bytes had reached the far end of the line at that moment.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "serial/line_control.h"
#include "serial/serial_port.h"
#include "tests/serial/pty_pair.h"
#include "tests/serial/recording_client.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;

struct Step {
    std::string name;
    std::size_t bytesAtFarEnd;
    bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << s.name << '@' << s.bytesAtFarEnd;
}

class StepLog {
  public:
    explicit StepLog(const testing::PtyPair& pty) : pty_(pty) {}
    void Add(std::string name) {
        std::lock_guard lock(mutex_);
        steps_.push_back({std::move(name), pty_.Pending()});
    }
    // A pseudo-terminal hands written bytes to its far end a moment later; a real drain returns
    // once they have left, so the fake waits until they are there.
    void WaitForFarEnd() {
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        while (pty_.Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::vector<Step> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(steps_, {});
    }

  private:
    const testing::PtyPair& pty_;
    std::mutex mutex_;
    std::vector<Step> steps_;
};

class FakeLineControl final : public LineControl {
  public:
    FakeLineControl(StepLog& log, bool hasRs485) : log_(log), hasRs485_(hasRs485) {}
    bool TryEnableRs485() override {
        log_.Add(hasRs485_ ? "rs485 on" : "rs485 refused");
        return hasRs485_;
    }
    void SetRts(bool high) override { log_.Add(high ? "rts high" : "rts low"); }
    void Drain() override {
        log_.WaitForFarEnd();
        log_.Add("drain");
    }
    void Restore() override { log_.Add("restore"); }

  private:
    StepLog& log_;
    bool hasRs485_;
};

struct RtsCase {
    const char* name;
    bool hasRs485;
    std::vector<Step> onOpen;
    std::vector<Step> onWrite;
    friend void PrintTo(const RtsCase& c, std::ostream* os) { *os << c.name; }
};

class RtsOrderTest : public ::testing::TestWithParam<RtsCase> {};

TEST_P(RtsOrderTest, RtsIsHighExactlyWhileTheFrameGoesOut) {
    testing::PtyPair pty;
    StepLog log(pty);
    const bool hasRs485 = GetParam().hasRs485;
    SerialPort port([&](int) { return std::make_unique<FakeLineControl>(log, hasRs485); });
    const std::vector<std::uint8_t> frame{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x08, 0x00, 0xA4};

    ASSERT_EQ(port.Open(LineSettings{}, pty.SlavePath()), std::nullopt);
    EXPECT_EQ(log.Take(), GetParam().onOpen);

    ASSERT_TRUE(port.Write(frame));
    EXPECT_EQ(log.Take(), GetParam().onWrite);
    EXPECT_EQ(pty.Read(frame.size(), 1s), frame);

    ASSERT_TRUE(port.Close());
    EXPECT_EQ(log.Take(), (std::vector<Step>{{"restore", 0}}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, RtsOrderTest,
                         ::testing::Values(
                             // Without RS-485 support: RTS low when idle, raised before the first
                             // byte leaves, and dropped only after the transmitter has emptied.
                             RtsCase{"SwitchedByUs",
                                     false,
                                     {{"rs485 refused", 0}, {"rts low", 0}},
                                     {{"rts high", 0}, {"drain", 8}, {"rts low", 8}}},
                             // With it, the driver switches RTS around each frame by itself.
                             RtsCase{"SwitchedByDriver", true, {{"rs485 on", 0}}, {}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace fancfg::serial
