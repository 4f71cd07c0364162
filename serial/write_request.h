#pragma once
// The vocabulary of a write request, shared by the client's callers and its queue.

#include <cstddef>
#include <cstdint>

namespace fancfg::serial {

// How many write requests may wait for the worker at once; one more is refused.
inline constexpr std::size_t kWriteQueueCapacity = 32;

// Marks write requests of which only the newest matters: a waiting request is replaced by a
// newer one with the same key. kNoReplaceKey (every ordinary request) never replaces another.
using ReplaceKey = std::uint32_t;
inline constexpr ReplaceKey kNoReplaceKey = 0;

enum class WriteAccepted {
    Queued,    // waits behind the requests made before it
    Replaced,  // took the place of an older request with its key, at the back of the queue
    Refused,   // the queue was full: nothing will be sent for it
};

}  // namespace fancfg::serial
