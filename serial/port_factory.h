#pragma once
// Which implementation of Port carries a port name. Every name the panel, fancfg-cli or a test
// opens goes through here, so a new kind of port is one more branch in MakePort.

#include <memory>
#include <string_view>

#include "serial/port.h"

namespace fancfg::serial {

// A closed port of the kind that opens path: a port on another machine (TCP) for a name with a
// scheme (socket://HOST:PORT, rfc2217://HOST:PORT; another scheme fails to open as no such
// name), else a local serial device (termios on Linux, a COM port through the system's serial
// API on Windows).
std::unique_ptr<Port> MakePort(std::string_view path);

// The worker's port when the client is given none: each Open asks MakePort for the kind of port
// that carries the path it is given, so the name typed into the panel chooses the transport.
// Used by one thread at a time, like every Port.
class PortPerOpen final : public Port {
  public:
    std::optional<OpenError> Open(const LineSettings& settings, const std::string& path) override;
    ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                    const WakeUp* wakeUp = nullptr, ReadEnd end = ReadEnd::Filled) override;
    bool Write(std::span<const std::uint8_t> data) override;
    bool Close() override;
    bool IsOpen() const override;
    std::optional<RemoteLink> Remote() const override;

  private:
    // The port of the last Open that succeeded, kept until the next Open.
    std::unique_ptr<Port> current_;
};

}  // namespace fancfg::serial
