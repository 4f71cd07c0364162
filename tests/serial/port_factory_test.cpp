#include "serial/port_factory.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "serial/serial_port.h"
#include "tests/serial/pty_pair.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using testing::PtyPair;

TEST(MakePortTest, ADevicePathIsALocalSerialPort) {
    // Making a port opens nothing, so none of these devices has to exist. The empty path gives a
    // SerialPort too, not a null pointer.
    for (const char* path : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/3", ""}) {
        const auto port = MakePort(path);
        ASSERT_NE(port, nullptr) << path;
        EXPECT_NE(dynamic_cast<SerialPort*>(port.get()), nullptr) << path;
        EXPECT_FALSE(port->IsOpen()) << path;
    }
}

TEST(PortPerOpenTest, EachOpenUsesThePortMadeForItsPath) {
    PtyPair first;
    PtyPair second;
    PortPerOpen port;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write(std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(port.Close());

    ASSERT_EQ(port.Open(LineSettings{}, first.SlavePath()), std::nullopt);
    EXPECT_TRUE(port.IsOpen());
    const auto again = port.Open(LineSettings{}, second.SlavePath());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->error, EBUSY);

    const std::vector<std::uint8_t> frame{0x3E, 0x05, 0x01};
    ASSERT_TRUE(port.Write(frame));
    EXPECT_EQ(first.Read(frame.size(), 2s), frame);
    first.Write(std::vector<std::uint8_t>{'o', 'k'});
    Port::ReadBuffer buffer{};
    const ReadResult read = port.Read(buffer, 500ms, nullptr, ReadEnd::FirstData);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(std::string(buffer.data(), read.count), "ok");

    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    const auto missing = port.Open(LineSettings{}, "/dev/fancfg-no-such-device");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->step, OpenStep::Open);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Read(buffer, 10ms).status, ReadStatus::Failed);

    ASSERT_EQ(port.Open(LineSettings{}, second.SlavePath()), std::nullopt);
    ASSERT_TRUE(port.Write(frame));
    EXPECT_EQ(second.Read(frame.size(), 2s), frame);
}

}  // namespace
}  // namespace fancfg::serial
