#pragma once

#include <functional>
#include <memory>

namespace fancfg::serial {

// The modem-line side of a port: RTS must be high while bytes are being sent and low otherwise.
// Kept behind this interface so that the order of the steps can be checked without hardware.
class LineControl {
  public:
    virtual ~LineControl() = default;
    // Hands RTS to the driver's RS-485 mode (high on send, low after); false when the driver has
    // no such mode, and then the caller switches RTS itself.
    virtual bool TryEnableRs485() = 0;
    virtual void SetRts(bool high) = 0;
    // Returns when every byte written so far has left the transmitter.
    virtual void Drain() = 0;
    // Puts back the driver's RS-485 settings if TryEnableRs485 changed them.
    virtual void Restore() = 0;
};

// Makes the line control for an open descriptor.
using LineControlFactory = std::function<std::unique_ptr<LineControl>(int fd)>;

// The real one: ioctl on a terminal device. A device without modem lines (a pseudo-terminal) is
// not an error: the calls are made and their refusal ignored.
std::unique_ptr<LineControl> MakeTtyLineControl(int fd);

}  // namespace fancfg::serial
