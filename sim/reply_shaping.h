#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/sim_options.h"

namespace fancfg::sim {

// One write to the line, made after a pause.
struct WireChunk {
    std::chrono::milliseconds pauseBefore{0};
    std::vector<std::uint8_t> bytes;
};

// The writes that carry one reply under the options' delay, drop, garbage, split and double
// settings; nothing when replies are dropped.
std::vector<WireChunk> ShapeReply(std::span<const std::uint8_t> reply, const SimOptions& options);

// The noise sent before a reply: a fixed pattern that never holds a start byte of either
// direction, so the noise cannot be mistaken for the beginning of a frame.
std::vector<std::uint8_t> GarbageBytes(std::size_t count);

}  // namespace fancfg::sim
