#pragma once
// The one bounded wait on a descriptor that the ports built on descriptors share: ready for the
// events asked, interrupted by a second descriptor (the worker being stopped), failed, or over
// at the deadline. Private to the serial layer; POSIX only.

#include <chrono>

#include "serial/line_wait.h"

namespace fancfg::serial {

struct DescriptorWait {
    // What the descriptor reported; 0 when the deadline passed first.
    short events = 0;
    bool interrupted = false;
    bool failed = false;
};

// Waits until fd is ready for `events`, interruptFd (-1: none) becomes readable, or the
// deadline passes. A signal does not end the wait early.
DescriptorWait WaitForDescriptor(int fd, short events,
                                 std::chrono::steady_clock::time_point deadline,
                                 int interruptFd = -1);

class WakeUp;

// Waits until fd has bytes to read, the wake-up (null: none) is signalled or the deadline
// passes, in the words of the read window: an invalid descriptor fails, a hang-up or error is
// trouble for the next take to confirm.
LineWait AwaitReadable(int fd, std::chrono::steady_clock::time_point deadline,
                       const WakeUp* wakeUp);

}  // namespace fancfg::serial
