#include "serial/port_factory.h"

#include "serial/network_address.h"
#include "serial/tcp_port.h"

#ifdef _WIN32
#include "serial/win32_port.h"
#else
#include "serial/serial_port.h"
#endif

namespace fancfg::serial {
namespace {

// The port of a serial device on this machine, in the system's own API.
#ifdef _WIN32
using LocalPort = Win32Port;
#else
using LocalPort = SerialPort;
#endif

}  // namespace

std::unique_ptr<Port> MakePort(std::string_view path) {
    if (IsNetworkPortName(path)) {
        return std::make_unique<TcpPort>();
    }
    return std::make_unique<LocalPort>();
}

std::optional<OpenError> PortPerOpen::Open(const LineSettings& settings, const std::string& path) {
    if (IsOpen()) {
        // The open port refuses with its own system's number (EBUSY, or ERROR_BUSY on Windows).
        return current_->Open(settings, path);
    }
    auto port = MakePort(path);
    auto error = port->Open(settings, path);
    if (!error) {
        // Kept only after success: a failed Open leaves current_ as it was, and the new port is
        // destroyed on return.
        current_ = std::move(port);
    }
    return error;
}

ReadResult PortPerOpen::Read(ReadBuffer& buffer, std::chrono::milliseconds window,
                             const WakeUp* wakeUp, ReadEnd end) {
    if (!current_) {
        buffer.fill(0);
        return {ReadStatus::Failed, 0};
    }
    return current_->Read(buffer, window, wakeUp, end);
}

bool PortPerOpen::Write(std::span<const std::uint8_t> data) {
    return current_ && current_->Write(data);
}

bool PortPerOpen::Close() {
    return current_ && current_->Close();
}

bool PortPerOpen::IsOpen() const {
    return current_ && current_->IsOpen();
}

std::optional<RemoteLink> PortPerOpen::Remote() const {
    return current_ ? current_->Remote() : std::nullopt;
}

}  // namespace fancfg::serial
