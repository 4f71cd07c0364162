#pragma once
// What a watcher of the line learns from the serial worker: each frame written or not written,
// each read that returned bytes or failed, each open, close and lost link, as it happens.

#include <cstdint>
#include <span>
#include <string_view>

#include "serial/link_failure.h"

namespace fancfg::serial {

enum class LinkEventKind : std::uint8_t {
    Opened,      // detail: the device path
    OpenFailed,  // detail: the device path
    Closed,
    CloseFailed,  // the port was not open, or closing it failed
    Written,      // bytes: the frame as it went out
    WriteFailed,  // bytes: the frame that did not go out; detail: why
    Read,         // bytes: what the read returned (1 to 300)
    ReadFailed,   // the link is gone
    LinkLost,     // the port was closed after its link failed
};

struct LinkEvent {
    LinkEventKind kind;
    // The port name of the request being served ("COM1" or a device path).
    std::string_view port;
    std::span<const std::uint8_t> bytes{};
    std::string_view detail{};
    // OpenFailed, a WriteFailed the device refused, CloseFailed of an open port, LinkLost: the
    // failure as data, as the client is given it (null for the events that carry none).
    const LinkFailure* failure = nullptr;
};

// Told on the worker thread (and, for the close at the client's end, on the thread that ends
// it) while the worker waits: an observer must be quick, and must not make requests.
class LinkObserver {
  public:
    virtual ~LinkObserver() = default;
    virtual void OnLinkEvent(const LinkEvent& event) = 0;
};

// Why a write request was not carried out.
inline constexpr std::string_view kWriteNothingToSend = "nothing to send";
inline constexpr std::string_view kWritePortNotOpen = "the port is not open";
inline constexpr std::string_view kWriteRefused = "the device did not take the frame";
inline constexpr std::string_view kWriteDroppedWithPort =
    "dropped unsent: the port closed while it waited";

}  // namespace fancfg::serial
