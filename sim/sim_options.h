#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/config_record.h"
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
    // Above zero: every byte takes this long on the line, both ways, as on a real link. A
    // command is served once its last byte would have arrived, and a reply leaves byte by byte.
    std::chrono::microseconds bytePeriod{0};
    // A record byte the controller never stores, alone or in Set All: a setting that does not
    // take, as a faulty unit shows it.
    std::optional<protocol::RecordByte> ignoredByte;
    LogSink log = LogTo(stderr);
};

// One byte at 9600 baud with a start and a stop bit: 10 bits.
inline constexpr std::chrono::microseconds kBytePeriodAt9600{1042};

}  // namespace fancfg::sim
