/*
 * Checks the bounded queue that holds write requests until they are sent. Push takes a frame with
 * a key and answers Queued, Replaced or Refused; Pop hands the frames back oldest first. A request
 * whose key matches a waiting one removes that one and goes to the back, which works even when the
 * queue is full. Most checks fill a queue and compare what Drain returns with the frames expected
 * in order.
 */
#include "serial/write_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace fancfg::serial {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The tests need only two keys that differ from each other and from kNoReplaceKey.
constexpr ReplaceKey kSpeedKey = 0x18;
constexpr ReplaceKey kOtherKey = 0x19;

// Pops everything, oldest first.
std::vector<Bytes> Drain(WriteQueue& queue) {
    std::array<std::uint8_t, WriteQueue::kFrameCapacity> out{};
    std::vector<Bytes> frames;
    // Pop returns an optional count, so an empty request gives an engaged 0 and the loop goes on;
    // it ends only when nothing is waiting.
    while (const auto count = queue.Pop(out)) {
        frames.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*count));
    }
    return frames;
}

TEST(WriteQueue, KeepsOrderUpToItsBoundAndRefusesOneMore) {
    WriteQueue queue;
    std::vector<Bytes> expected;
    for (std::uint8_t n = 0; n < WriteQueue::kCapacity; ++n) {
        // Lengths alternate between 8 and 22 and each frame is filled with its own number, so a
        // mixed-up order, length or content shows in the comparison.
        expected.push_back(Bytes(n % 2 == 0 ? 8 : 22, n));
        EXPECT_EQ(queue.Push(expected.back(), kNoReplaceKey), WriteAccepted::Queued) << int(n);
    }
    EXPECT_EQ(queue.Push(Bytes(8, 0xEE), kNoReplaceKey), WriteAccepted::Refused);
    EXPECT_EQ(queue.Push(Bytes(8, 0xEE), kSpeedKey), WriteAccepted::Refused)
        << "a key replaces only a request that carries it";
    EXPECT_EQ(queue.Size(), WriteQueue::kCapacity);
    EXPECT_EQ(Drain(queue), expected);
    EXPECT_TRUE(queue.Empty());

    // The ring wraps round and still keeps its order.
    for (std::uint8_t n = 0; n < 40; ++n) {
        ASSERT_EQ(queue.Push(Bytes(8, n), kNoReplaceKey), WriteAccepted::Queued);
        EXPECT_EQ(Drain(queue), std::vector<Bytes>{Bytes(8, n)});
    }
}

TEST(WriteQueue, NewerRequestWithTheSameKeyTakesTheOldOnesPlaceAtTheBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<Bytes, ReplaceKey>> pushed;
        std::vector<Bytes> sent;
    };
    // The parentheses matter: Bytes(8, 1) is eight bytes of value 1, while braces would give the
    // two bytes 8 and 1.
    const Bytes speed1(8, 1), speed2(8, 2), speed3(8, 3), relay(8, 9), sensor(8, 7);
    const std::vector<Case> cases{
        {"latest speed goes after what was asked meanwhile",
         {{speed1, kSpeedKey}, {relay, kNoReplaceKey}, {speed2, kSpeedKey}},
         {relay, speed2}},
        {"a run of speeds leaves one",
         {{speed1, kSpeedKey}, {speed2, kSpeedKey}, {speed3, kSpeedKey}},
         {speed3}},
        {"requests without a key never replace each other",
         {{relay, kNoReplaceKey}, {relay, kNoReplaceKey}},
         {relay, relay}},
        {"different keys leave each other alone",
         {{speed1, kSpeedKey}, {sensor, kOtherKey}, {speed2, kSpeedKey}},
         {sensor, speed2}},
    };
    for (const Case& c : cases) {
        WriteQueue queue;
        for (const auto& [frame, key] : c.pushed) {
            queue.Push(frame, key);
        }
        EXPECT_EQ(Drain(queue), c.sent) << c.name;
    }
}

TEST(WriteQueue, FullQueueStillTakesTheNewestSpeed) {
    WriteQueue queue;
    queue.Push(Bytes(8, 1), kSpeedKey);
    for (std::size_t n = 1; n < WriteQueue::kCapacity; ++n) {
        queue.Push(Bytes(8, 0x55), kNoReplaceKey);
    }
    // The old speed sits at the front of a full queue. Its removal frees the slot the new one
    // takes at the back, so the size stays the same and the first 0x55 frame moves to the front.
    EXPECT_EQ(queue.Push(Bytes(8, 2), kSpeedKey), WriteAccepted::Replaced);
    EXPECT_EQ(queue.Size(), WriteQueue::kCapacity);
    const auto sent = Drain(queue);
    EXPECT_EQ(sent.front(), Bytes(8, 0x55));
    EXPECT_EQ(sent.back(), Bytes(8, 2));
}

TEST(WriteQueue, OversizedFrameWaitsAsAnEmptyRequestAndClearForgetsAll) {
    WriteQueue queue;
    // One byte over the capacity: the request keeps its place in the order but loses its content,
    // while a frame of exactly the capacity passes whole.
    queue.Push(Bytes(WriteQueue::kFrameCapacity + 1, 0x55), kNoReplaceKey);
    queue.Push(Bytes(WriteQueue::kFrameCapacity, 0x66), kNoReplaceKey);
    const auto sent = Drain(queue);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].empty()) << "never sent cut short";
    EXPECT_EQ(sent[1], Bytes(WriteQueue::kFrameCapacity, 0x66));

    queue.Push(Bytes(8, 1), kNoReplaceKey);
    queue.Push(Bytes(8, 2), kSpeedKey);
    // Clear returns how many requests it dropped, and the key of the dropped speed must go with
    // them.
    EXPECT_EQ(queue.Clear(), 2u);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Push(Bytes(8, 3), kSpeedKey), WriteAccepted::Queued)
        << "a cleared speed is not there to replace";
}

}  // namespace
}  // namespace fancfg::serial
