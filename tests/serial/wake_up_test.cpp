// The wake-up that ends a read early, on each kind of port the worker reads: a local line (a
// pseudo-terminal, on Linux) and a port on another machine (a loopback socket the test serves,
// on Linux and under Windows). A read that missed its wake-up would only end with its
// minute-long window, and say Ok.
#include "serial/wake_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "serial/tcp_port.h"
#include "tests/serial/far_side.h"
#ifndef _WIN32
#include "serial/serial_port.h"
#include "tests/serial/pty_pair.h"
#endif

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr auto kMinuteWindow = 60s;
const Bytes kSent{0x3C, 0x05, 0x01};

// An open port and a way to put bytes on its line from the far end.
class Line {
  public:
    virtual ~Line() = default;
    virtual Port& Opened() = 0;
    virtual void SendFromFarEnd(const Bytes& bytes) = 0;
};

#ifndef _WIN32
class PtyLine final : public Line {
  public:
    Port& Opened() override {
        EXPECT_EQ(port_.Open(LineSettings{}, pty_.SlavePath()), std::nullopt);
        return port_;
    }
    void SendFromFarEnd(const Bytes& bytes) override { pty_.Write(bytes); }

  private:
    testing::PtyPair pty_;
    SerialPort port_;
};
#endif

class SocketLine final : public Line {
  public:
    Port& Opened() override {
        EXPECT_EQ(port_.Open(LineSettings{}, far_.Url("socket")), std::nullopt);
        EXPECT_TRUE(far_.Accept());
        return port_;
    }
    void SendFromFarEnd(const Bytes& bytes) override { far_.Send(bytes); }

  private:
    testing::FarSide far_;
    TcpPort port_;
};

struct PortKind {
    const char* name;
    std::function<std::unique_ptr<Line>()> make;
};

void PrintTo(const PortKind& kind, std::ostream* os) {
    *os << kind.name;
}

class WakeUpTest : public ::testing::TestWithParam<PortKind> {};

TEST(WakeUp, StaysSignalledOnceSignalled) {
    WakeUp wakeUp;
    EXPECT_FALSE(wakeUp.IsSignalled());
    wakeUp.Signal();
    wakeUp.Signal();
    EXPECT_TRUE(wakeUp.IsSignalled());
    EXPECT_TRUE(wakeUp.IsSignalled()) << "looking does not take the signal back";
}

TEST_P(WakeUpTest, ASignalledWakeUpEndsAReadThatWouldWaitForItsWindow) {
    const auto line = GetParam().make();
    Port& port = line->Opened();
    WakeUp wakeUp;
    wakeUp.Signal();
    Port::ReadBuffer buffer{};
    const ReadResult read = port.Read(buffer, kMinuteWindow, &wakeUp);
    EXPECT_EQ(read.status, ReadStatus::Interrupted);
    EXPECT_EQ(read.count, 0u);
}

TEST_P(WakeUpTest, AWakeUpDuringAReadCutsItShortAndKeepsWhatCameBefore) {
    const auto line = GetParam().make();
    Port& port = line->Opened();
    WakeUp wakeUp;
    // Bytes, then the signal, while the read waits for 300 bytes or its minute.
    std::jthread farEnd([&] {
        line->SendFromFarEnd(kSent);
        wakeUp.Signal();
    });
    Port::ReadBuffer buffer{};
    const ReadResult read = port.Read(buffer, kMinuteWindow, &wakeUp);
    EXPECT_EQ(read.status, ReadStatus::Interrupted);
    ASSERT_LE(read.count, kSent.size());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.count),
                           kSent.begin()))
        << "what came before the signal is kept";
    EXPECT_EQ(buffer[read.count], 0);
    EXPECT_TRUE(port.IsOpen()) << "a wake-up is no failure of the line";
}

std::vector<PortKind> PortKinds() {
    std::vector<PortKind> kinds{
        PortKind{"Socket", [] { return std::make_unique<SocketLine>(); }},
    };
#ifndef _WIN32
    kinds.push_back(PortKind{"PseudoTerminal", [] { return std::make_unique<PtyLine>(); }});
#endif
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(PortKinds, WakeUpTest, ::testing::ValuesIn(PortKinds()),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace fancfg::serial
