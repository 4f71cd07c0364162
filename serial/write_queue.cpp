/*
 * Keeps waiting write requests in a fixed ring of slots, where position 0 is the oldest and lies
 * at head_. Push fills the slot just past the youngest, Pop frees the oldest, and head_ and size_
 * together say which slots count.
 */
#include "serial/write_queue.h"

#include <algorithm>

namespace fancfg::serial {

WriteAccepted WriteQueue::Push(std::span<const std::uint8_t> frame, ReplaceKey key) {
    WriteAccepted accepted = WriteAccepted::Queued;
    if (key != kNoReplaceKey) {
        for (std::size_t position = 0; position < size_; ++position) {
            if (At(position).key == key) {
                Remove(position);
                accepted = WriteAccepted::Replaced;
                break;
            }
        }
    }
    // Checked after the removal above, so a full queue of 32 still takes a replacement: it drops
    // to 31 first.
    if (size_ == kCapacity) {
        return WriteAccepted::Refused;
    }
    Slot& slot = At(size_);
    slot.count = frame.size() <= kFrameCapacity ? frame.size() : 0;
    std::copy_n(frame.begin(), slot.count, slot.bytes.begin());
    slot.key = key;
    ++size_;
    return accepted;
}

std::optional<std::size_t> WriteQueue::Pop(std::span<std::uint8_t, kFrameCapacity> out) {
    if (size_ == 0) {
        return std::nullopt;
    }
    const Slot& slot = At(0);
    std::copy_n(slot.bytes.begin(), slot.count, out.begin());
    const std::size_t count = slot.count;
    // Wraps at the end of the storage: from slot 31 the head goes to 0.
    head_ = (head_ + 1) % kCapacity;
    --size_;
    return count;
}

std::size_t WriteQueue::Clear() {
    const std::size_t dropped = size_;
    head_ = 0;
    size_ = 0;
    return dropped;
}

// Closes the gap by moving the younger requests one place forward; at most 31 slots, and only
// for a replacement.
void WriteQueue::Remove(std::size_t position) {
    // Runs from old to young, so each slot is copied before it is overwritten.
    for (std::size_t next = position + 1; next < size_; ++next) {
        At(next - 1) = At(next);
    }
    --size_;
}

}  // namespace fancfg::serial
