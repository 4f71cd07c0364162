#pragma once
// The one read window of every port that waits on its line between takes (the termios port and
// the network ports): bytes are taken until the buffer is full, the window is over, the wake-up
// is signalled or, with ReadEnd::FirstData, the bytes that have arrived are in. The window's end
// is checked after every take, so that a far side that never stops sending (bytes, or Telnet
// commands that carry none) cannot hold a read past it. Private to the serial layer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/line_wait.h"
#include "serial/port.h"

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
// says what came; `await(deadline)` waits until the line has more, the deadline or the wake-up
// (the caller's) and says which (a LineWait). A hang-up or error the wait reports is confirmed
// by the take that follows: it collects any bytes still there, and fails once none are left.
template <class TakeOnce, class AwaitLine>
ReadResult ReadWindow(Port::ReadBuffer& buffer, std::size_t count,
                      std::chrono::steady_clock::time_point deadline, ReadEnd end, TakeOnce take,
                      AwaitLine await) {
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
        const LineWait waited = await(deadline);
        if (waited == LineWait::Interrupted) {
            return {ReadStatus::Interrupted, count};
        }
        if (waited == LineWait::Failed) {
            return {ReadStatus::Failed, count};
        }
        if (waited == LineWait::Over) {
            break;  // the window is over
        }
        linkTrouble = waited == LineWait::Trouble;
    }
    buffer[count] = 0;
    return {ReadStatus::Ok, count};
}

}  // namespace fancfg::serial
