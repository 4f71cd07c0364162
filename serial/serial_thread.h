#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "serial/client_state.h"
#include "serial/port.h"
#include "serial/serial_client.h"

namespace fancfg::serial {

// The worker of one client: all port input and output happens on its thread, in passes that
// serve an open request or a read, then a write request, then a close request, and report each
// outcome through the client's callbacks. It sleeps while there is nothing to serve.
class SerialThread {
  public:
    // Starts the thread; the client's shared fields must be complete.
    explicit SerialThread(CSerialIO& client);
    ~SerialThread();
    SerialThread(const SerialThread&) = delete;
    SerialThread& operator=(const SerialThread&) = delete;

    // Ends a read in progress at once and waits for the thread to finish; from the moment this is
    // called no callback is raised but OnLinkFailure (a failure of the pass being cut short is
    // still told). Idempotent. Must not be called from a callback.
    void Stop();

  private:
    void Run();
    void Pass();
    void Open(std::uint32_t openTicket);
    struct Closing {
        bool wasOpen = false;
        bool closed = false;
    };
    Closing ClosePort() const;
    // A port that was open and would not close, as the failure to report (after the observer
    // has been told, like every failure).
    std::optional<LinkFailure> CloseFailure(Closing closing) const;
    // Hands a failure to the client and waits until it has taken it.
    void Report(const LinkFailure& failure) const;
    // True when the read found the link gone.
    bool Read();
    void ServeWrite();
    void ServeClose();
    // The waiting write requests go with a port that has closed: each is reported as a write
    // not carried out.
    void DropWaitingWrites();
    // The oldest waiting frame, moved into outgoing_; its size, or nothing when none waits.
    std::optional<std::size_t> TakeWaitingFrame();
    void ReportLinkLost(std::uint32_t openTicket);
    bool Stopping() const;
    // Tells the client's observer, if it has one, what just happened on the line.
    void Tell(LinkEventKind kind, std::span<const std::uint8_t> bytes = {},
              std::string_view detail = {}, const LinkFailure* failure = nullptr) const;

    CSerialIO& client_;
    CSerialIO::Shared& shared_;
    Port::ReadBuffer readBuffer_{};
    std::array<std::uint8_t, WriteQueue::kFrameCapacity> outgoing_{};
    // The name of the port the worker last opened, for what it tells the observer.
    std::string portName_;
    // Last, so that it starts after everything it uses exists.
    std::thread thread_;
};

}  // namespace fancfg::serial
