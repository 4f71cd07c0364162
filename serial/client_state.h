#pragma once
// The fields a client shares with its worker. Private to the serial layer.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "serial/event_fd.h"
#include "serial/serial_client.h"
#include "serial/serial_port.h"

namespace fancfg::serial {

// Requests are published "data first, flag last": the data is written (under its lock where it
// has one) before the flag is stored with release order, and the worker reads the data only
// after an acquire load has seen the flag.
struct CSerialIO::Shared {
    explicit Shared(SerialClientOptions options);

    // Whether the worker has anything to serve.
    bool HasWork() const;
    // Wakes an idle worker; called after a flag has been raised.
    void NotifyWorker();

    static constexpr std::size_t kWriteCapacity = 1024;

    const SerialTiming timing;
    MessageSink& messages;
    SerialPort& port;
    const PortNameMap portNames;
    LinkObserver* const observer;
    const LineSettings lineSettings{};

    // 0 = the port is not wanted open; otherwise the ticket of the latest open request, so that
    // clearing the request after a failed open cannot swallow a newer one.
    std::atomic<std::uint32_t> openRequest{0};
    std::atomic<std::uint32_t> lastOpenTicket{0};
    std::atomic<bool> closeRequest{false};
    std::atomic<bool> writeRequest{false};
    std::atomic<bool> stopping{false};

    mutable std::mutex nameMutex;
    std::string portName{"COM1"};

    // One outgoing frame. The requester fills it and raises writeRequest under this lock; the
    // worker copies it out and lowers the flag under the same lock, so a frame is never taken
    // half-written and a later request replaces one not yet taken.
    std::mutex frameMutex;
    std::array<std::uint8_t, kWriteCapacity> writeBuffer{};
    std::size_t bytesToWrite = 0;

    // The idle worker sleeps here.
    std::mutex wakeMutex;
    std::condition_variable wake;
    // Ends a read in progress when the worker is being stopped.
    EventFd stopEvent;
};

}  // namespace fancfg::serial
