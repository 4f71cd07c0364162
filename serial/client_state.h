#pragma once
// The fields a client shares with its worker. Private to the serial layer.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "serial/port.h"
#include "serial/serial_client.h"
#include "serial/wake_up.h"
#include "serial/write_queue.h"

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

    const SerialTiming timing;
    // The port the options named, else one of the client's own; ownPort comes first so that it
    // exists when port is bound to it (GCC's -Wuninitialized catches the reverse).
    const std::unique_ptr<Port> ownPort;
    Port& port;
    const PortNameMap portNames;
    LinkObserver* const observer;
    const LineSettings lineSettings{};
    const bool deferLinkLostMessage;

    // 0 = the port is not wanted open; otherwise the ticket of the latest open request, so that
    // clearing the request after a failed open cannot swallow a newer one.
    std::atomic<std::uint32_t> openRequest{0};
    std::atomic<std::uint32_t> lastOpenTicket{0};
    std::atomic<bool> closeRequest{false};
    std::atomic<bool> writeRequest{false};
    std::atomic<bool> stopping{false};

    mutable std::mutex nameMutex;
    std::string portName{"COM1"};
    // The open request raised last is a retry after a lost link: its failure stays quiet.
    bool openQuietly = false;
    // Where the port the worker opened last leads, when it is on another machine.
    std::optional<RemoteLink> remote;

    // The write requests waiting, oldest first. writeRequest is true while the queue holds any;
    // both change only under this lock, so a frame is never taken half-written.
    std::mutex writeMutex;
    WriteQueue writes;

    // The idle worker sleeps here.
    std::mutex wakeMutex;
    std::condition_variable wake;
    // Ends a read in progress when the worker is being stopped.
    WakeUp stopEvent;
};

}  // namespace fancfg::serial
