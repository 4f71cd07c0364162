#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/controller_state.h"
#include "sim/frame_reader.h"

namespace fancfg::sim {

// The simulated controller's behaviour without any I/O: bytes from the utility go in, reply
// frames and log lines come out. Not thread-safe; PtyController serialises access.
class ControllerEngine {
  public:
    struct Output {
        // Complete reply frames (reply_layout.h), in the order of the commands they answer.
        std::vector<std::vector<std::uint8_t>> replies;
        // One line per command understood, output changed or run of bytes skipped.
        std::vector<std::string> log;
    };

    // Throws std::invalid_argument for a firmware text IsValidFirmwareText rejects.
    explicit ControllerEngine(std::string_view firmware = kDefaultFirmware);

    // Consumes bytes from the utility, in pieces of any size.
    Output Feed(std::span<const std::uint8_t> bytes);
    // The line went quiet: give up on an incomplete frame and serve what follows its start.
    Output Flush();

    // From now on, sets of this record byte (alone or in Set All) are taken but not stored.
    void IgnoreSetsOf(std::optional<protocol::RecordByte> byte) { ignored_ = byte; }

    const ControllerState& State() const { return state_; }
    // How many of the latest frames ReceivedFrames keeps: a long run must not grow without bound.
    static constexpr std::size_t kRecordedFrames = 4096;
    // The latest valid frames received (at most kRecordedFrames), raw, in order, including
    // frames with codes it ignores.
    const std::vector<std::vector<std::uint8_t>>& ReceivedFrames() const { return frames_; }
    // Every valid frame received since the start, whether still recorded or not.
    std::size_t ReceivedFrameCount() const { return frameCount_; }
    std::size_t DiscardedBytes() const { return reader_.DiscardedBytes(); }
    std::size_t PendingBytes() const { return reader_.PendingBytes(); }

  private:
    Output Serve(std::vector<FrameReader::Frame> frames, std::size_t discardedBefore);
    void Execute(std::span<const std::uint8_t> frame, Output& out);

    ControllerState state_;
    std::optional<protocol::RecordByte> ignored_;
    FrameReader reader_;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::size_t frameCount_ = 0;
};

}  // namespace fancfg::sim
