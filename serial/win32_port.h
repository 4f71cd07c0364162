#pragma once
// The controller link through a Windows COM port (the system's serial API). Built only for
// Windows; on Linux the termios port carries the same names.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "serial/port.h"
#include "win32/unique_handle.h"

namespace fancfg::serial {

// The name CreateFileW needs for a port: "COM5" and the names USB adapters get ("COM12",
// "USBSER000") are devices only under \\.\, which also lifts the COM1..COM9 limit of bare
// names; a name with a backslash or slash already says where it is and stays as it is.
std::wstring Win32DevicePath(std::string_view name);

// The name of the system-wide object by which this utility's programs claim a port ("COM5",
// "\\.\com5" and "com5" are one port).
std::wstring PortClaimName(std::string_view name);

// A system error of a read or write that means the device is gone (unplugged, its driver
// stopped): the link is lost, not merely slow.
bool IsLostDeviceError(DWORD error);

// Used by one thread at a time. OpenError::error carries GetLastError() of the failed step. A
// second opener of a port is refused by the system with ERROR_ACCESS_DENIED (OpenStep::Open); a
// second opener in this utility, where the system lets it in (Wine, some virtual ports), at
// OpenStep::Lock with ERROR_ALREADY_EXISTS. A read given a wake-up ends within about 10 ms of its
// signal.
class Win32Port final : public Port {
  public:
    Win32Port() = default;
    // Lets go of a port still held.
    ~Win32Port() override;
    Win32Port(const Win32Port&) = delete;
    Win32Port& operator=(const Win32Port&) = delete;

    std::optional<OpenError> Open(const LineSettings& settings, const std::string& path) override;
    ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                    const WakeUp* wakeUp = nullptr, ReadEnd end = ReadEnd::Filled) override;
    bool Write(std::span<const std::uint8_t> data) override;
    bool Close() override;
    bool IsOpen() const override { return open_.load(std::memory_order_acquire); }

  private:
    // How long a ReadFile may wait for its first byte: nothing (take what is there) or up to
    // the given milliseconds.
    bool SetReadWait(DWORD milliseconds);
    // One ReadFile into buffer[at..]; the bytes it took, or nothing when the device is gone.
    std::optional<std::size_t> ReadSome(ReadBuffer& buffer, std::size_t at);

    win32::UniqueHandle handle_;
    win32::UniqueHandle claim_;  // the port's name claimed while it is open
    DCB driverSettings_{};       // as the port was before this opener, put back on close
    bool driverTogglesRts_ = false;
    // The read wait now set on the port (MAXDWORD: none set yet).
    DWORD readWait_ = MAXDWORD;
    // The device went away: every later read and write fails at once, without asking it again.
    bool lost_ = false;
    std::atomic<bool> open_{false};
};

}  // namespace fancfg::serial
