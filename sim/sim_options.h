#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "sim/controller_state.h"

namespace fancfg::sim {

// Receives the simulated controller's log, one line at a time, without a line end. Called on
// the serving thread. An empty sink keeps the controller silent.
using LogSink = std::function<void(std::string_view line)>;

// Writes "sim: <line>" to `stream` in one call, so lines from several threads never mix.
LogSink LogTo(std::FILE* stream);

// How the simulated controller behaves on the wire. The defaults answer promptly and cleanly;
// the others let tests provoke the faults a real line shows.
struct SimOptions {
    // 1 to 5 printable characters, padded with blanks to five in the firmware reply.
    std::string firmware{kDefaultFirmware};
    // Wait this long before each reply.
    std::chrono::milliseconds replyDelay{0};
    // Execute commands but send no reply at all.
    bool dropReplies = false;
    // Bytes of noise sent just before each reply.
    std::size_t garbageBytes = 0;
    // Above zero: each reply goes out in two writes, cut in the middle of the reply, with this
    // pause between them.
    std::chrono::milliseconds splitPause{0};
    // Send each reply twice, back to back.
    bool doubleReplies = false;
    LogSink log = LogTo(stderr);
};

}  // namespace fancfg::sim
