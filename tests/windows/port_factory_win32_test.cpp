// Which port carries a name on Windows: a network port for a name with a scheme, a COM port
// through the system's serial API for every other name.

#include "serial/port_factory.h"

#include <gtest/gtest.h>

#include "serial/tcp_port.h"
#include "serial/win32_port.h"

namespace fancfg::serial {
namespace {

TEST(MakePortOnWindows, ANetworkNameIsANetworkPort) {
    for (const char* path : {"socket://127.0.0.1:3001", "rfc2217://bench-pi:2217",
                             "RFC2217://[::1]:2217", "telnet://host:23"}) {
        const auto port = MakePort(path);
        EXPECT_NE(dynamic_cast<TcpPort*>(port.get()), nullptr) << path;
        EXPECT_FALSE(port->IsOpen()) << path;
    }
}

TEST(MakePortOnWindows, EveryOtherNameIsAComPort) {
    for (const char* path : {"COM5", "\\\\.\\COM12", "USBSER000", ""}) {
        const auto port = MakePort(path);
        EXPECT_NE(dynamic_cast<Win32Port*>(port.get()), nullptr) << path;
    }
}

}  // namespace
}  // namespace fancfg::serial
