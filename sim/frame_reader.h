#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fancfg::sim {

// Cuts the byte stream that arrives from the utility into command frames. A frame counts only
// if it is byte for byte the frame the protocol library builds from its node, code and payload:
// start byte, node 5, length 1 (any code but Set All) or 15 (Set All only), the two constant
// bytes and the checksum. Anything else is skipped up to the next start byte, so one bad or
// truncated frame costs nothing but itself. Any byte sequence is acceptable input.
class FrameReader {
  public:
    using Frame = std::vector<std::uint8_t>;

    // Appends `bytes` and returns every frame now complete, in order. A frame may arrive in
    // any number of pieces.
    std::vector<Frame> Push(std::span<const std::uint8_t> bytes);
    // The line went quiet: what is pending will never be completed by the bytes it waits for.
    // Returns the frames found after giving up on every incomplete candidate.
    std::vector<Frame> Flush();

    std::size_t PendingBytes() const { return pending_.size(); }
    // Bytes skipped since the start because they belonged to no valid frame.
    std::size_t DiscardedBytes() const { return discarded_; }

  private:
    enum class Verdict { Frame, NeedMore, Reject };
    // Judges the candidate frame that starts at pending_[at] (a start byte); on Frame, sets
    // `size` to its length.
    Verdict Judge(std::size_t at, std::size_t& size) const;
    std::vector<Frame> Drain(bool final);

    std::vector<std::uint8_t> pending_;
    std::size_t discarded_ = 0;
};

}  // namespace fancfg::sim
