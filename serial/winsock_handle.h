#pragma once
// Owns one Winsock socket and the event object its network events are recorded on
// (WSAEventSelect), which a wait can watch together with the worker's wake-up. Windows only;
// made by the socket calls of socket_win32.cpp.

#include <cstdint>
#include <utility>

#include "win32/unique_handle.h"

namespace fancfg::serial {

class WinsockHandle {
  public:
    using Native = std::uintptr_t;              // SOCKET
    static constexpr Native kNone = ~Native{};  // INVALID_SOCKET

    WinsockHandle() = default;
    // Takes the socket and its event object; either may be none.
    WinsockHandle(Native socket, win32::UniqueHandle events)
        : socket_(socket), events_(std::move(events)) {}
    WinsockHandle(WinsockHandle&& other) noexcept
        : socket_(std::exchange(other.socket_, kNone)), events_(std::move(other.events_)) {}
    WinsockHandle& operator=(WinsockHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            socket_ = std::exchange(other.socket_, kNone);
            events_ = std::move(other.events_);
        }
        return *this;
    }
    WinsockHandle(const WinsockHandle&) = delete;
    WinsockHandle& operator=(const WinsockHandle&) = delete;
    ~WinsockHandle() { Reset(); }

    Native Get() const { return socket_; }
    HANDLE Events() const { return events_.Get(); }
    bool Valid() const { return socket_ != kNone; }
    // Closes the socket (and its event object) if one is held.
    void Reset();

  private:
    Native socket_ = kNone;
    win32::UniqueHandle events_;
};

}  // namespace fancfg::serial
