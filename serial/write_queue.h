#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "serial/write_request.h"

namespace fancfg::serial {

// The write requests waiting for the worker, oldest first, in storage fixed at construction so
// that neither a request nor the worker's loop allocates. Not synchronised: the client guards it.
class WriteQueue {
  public:
    static constexpr std::size_t kCapacity = kWriteQueueCapacity;
    static constexpr std::size_t kFrameCapacity = 1024;

    // Appends a copy of frame. A waiting request with the same non-zero replace key is taken
    // out first, so the newer one goes last and the queue does not grow. A frame longer than
    // kFrameCapacity is kept as an empty request (served as a failed write), never cut short.
    WriteAccepted Push(std::span<const std::uint8_t> frame, ReplaceKey key);

    // Moves the oldest request's bytes to the start of out and returns their count; nothing
    // when the queue is empty.
    std::optional<std::size_t> Pop(std::span<std::uint8_t, kFrameCapacity> out);

    // Forgets every waiting request; returns how many there were.
    std::size_t Clear();

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

  private:
    struct Slot {
        std::array<std::uint8_t, kFrameCapacity> bytes;
        std::size_t count;
        ReplaceKey key;
    };

    Slot& At(std::size_t position) { return slots_[(head_ + position) % kCapacity]; }
    void Remove(std::size_t position);

    std::array<Slot, kCapacity> slots_{};
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

}  // namespace fancfg::serial
