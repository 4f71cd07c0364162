#include "serial/port_factory.h"

#include <cerrno>

#include "serial/network_address.h"
#include "serial/serial_port.h"
#include "serial/tcp_port.h"

namespace fancfg::serial {

std::unique_ptr<Port> MakePort(std::string_view path) {
    if (IsNetworkPortName(path)) {
        return std::make_unique<TcpPort>();
    }
    return std::make_unique<SerialPort>();
}

std::optional<OpenError> PortPerOpen::Open(const LineSettings& settings, const std::string& path) {
    if (IsOpen()) {
        return OpenError{path, OpenStep::Open, EBUSY};
    }
    auto port = MakePort(path);
    auto error = port->Open(settings, path);
    if (!error) {
        current_ = std::move(port);
    }
    return error;
}

ReadResult PortPerOpen::Read(ReadBuffer& buffer, std::chrono::milliseconds window, int interruptFd,
                             ReadEnd end) {
    if (!current_) {
        buffer.fill(0);
        return {ReadStatus::Failed, 0};
    }
    return current_->Read(buffer, window, interruptFd, end);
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
