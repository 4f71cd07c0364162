#pragma once
// The one read window of the ports built on descriptors: bytes are taken until the buffer is
// full, the window is over, the wake-up is signalled or, with ReadEnd::FirstData, the bytes that
// have arrived are in. The window's end is checked after every take, so that a far side that never
// stops sending (bytes, or Telnet commands that carry none) cannot hold a read past it. Private to
// the serial layer; POSIX only.

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/descriptor_wait.h"
#include "serial/port.h"
#include "serial/wake_up.h"

namespace fancfg::serial {

// What one take from the descriptor gave.
struct Take {
    enum class Outcome {
        Bytes,   // `count` bytes of data (0 when all that came carried no data)
        Closed,  // the far side is gone
        Again,   // nothing waiting
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    std::size_t count = 0;
};

// Fills buffer from position `count` on: `take(room)` reads once into room (never empty) and
// says what came. The descriptor is waited on between takes. A hang-up or error the wait reports
// is confirmed by the take that follows: it collects any bytes still there, and fails once none
// are left.
template <class TakeOnce>
ReadResult ReadWindow(int fd, Port::ReadBuffer& buffer, std::size_t count,
                      std::chrono::steady_clock::time_point deadline, const WakeUp* wakeUp,
                      ReadEnd end, TakeOnce take) {
    bool linkTrouble = false;
    while (count < Port::kReadCapacity) {
        auto* room = reinterpret_cast<std::uint8_t*>(buffer.data() + count);
        const Take got = take(std::span(room, Port::kReadCapacity - count));
        if (got.outcome == Take::Outcome::Bytes) {
            count += got.count;
            linkTrouble = false;
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            continue;
        }
        if (got.outcome != Take::Outcome::Again || linkTrouble) {
            return {ReadStatus::Failed, count};
        }
        if (end == ReadEnd::FirstData && count > 0) {
            break;
        }
        const DescriptorWait outcome = WaitForDescriptor(
            fd, POLLIN, deadline, wakeUp != nullptr ? wakeUp->NativeHandle() : -1);
        if (outcome.interrupted) {
            return {ReadStatus::Interrupted, count};
        }
        if (outcome.failed || (outcome.events & POLLNVAL) != 0) {
            return {ReadStatus::Failed, count};
        }
        if (outcome.events == 0) {
            break;  // the window is over
        }
        linkTrouble = (outcome.events & (POLLHUP | POLLERR)) != 0;
    }
    buffer[count] = 0;
    return {ReadStatus::Ok, count};
}

}  // namespace fancfg::serial
