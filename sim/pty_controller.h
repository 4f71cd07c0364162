#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "posix/unique_fd.h"
#include "sim/controller_engine.h"
#include "sim/sim_options.h"

namespace fancfg::sim {

using posix::UniqueFd;

// The simulated controller on a pseudo-terminal: the utility opens DevicePath() (or LinkPath())
// as it would a serial device. Serving starts in the constructor on a thread of its own and
// ends in Stop(), Unplug() or the destructor.
class PtyController {
  public:
    // Opens the pseudo-terminal in raw mode and, when `linkPath` is given, points a symbolic
    // link there at the device, replacing an existing link but never any other file. Throws
    // std::system_error or std::invalid_argument (bad firmware text, unusable link path).
    explicit PtyController(SimOptions options = {}, std::filesystem::path linkPath = {});
    PtyController(const PtyController&) = delete;
    PtyController& operator=(const PtyController&) = delete;
    // Stops serving, closes the pseudo-terminal and removes the link if it still points here.
    ~PtyController();

    // The slave device, e.g. /dev/pts/3.
    const std::string& DevicePath() const { return devicePath_; }
    // Empty when no link was asked for.
    const std::filesystem::path& LinkPath() const { return linkPath_; }

    ControllerState Snapshot() const;
    // The latest valid frames received (ControllerEngine::kRecordedFrames at most), raw, in order.
    std::vector<std::vector<std::uint8_t>> ReceivedFrames() const;
    // True once at least `count` valid frames have been received in all; false after `timeout`.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
    // True once at least `count` replies have been written out whole in all (a dropped reply
    // does not count); false after `timeout`.
    bool WaitForReplies(std::size_t count, std::chrono::milliseconds timeout) const;

    // Ends serving at once, even in the middle of a reply delay. The state stays readable.
    void Stop();
    // Stops and closes the pseudo-terminal, as a pulled USB adapter would: whoever holds the
    // device sees a hang-up.
    void Unplug();

  private:
    void Serve();
    // After someone closed the device: a real port forgets its exclusive-use flag when its
    // user lets go, so the flag is cleared, but only once nobody holds the device any more (by
    // lock or open descriptor): inotify names no process, and the close may be a refused
    // second opener's while the first still holds it.
    void ReleaseAfterClose();
    void CheckExclusiveRelease();
    void Handle(ControllerEngine::Output output);
    bool SendReply(std::span<const std::uint8_t> reply);
    bool WriteAll(std::span<const std::uint8_t> bytes);
    // Sleeps for `pause` unless a stop comes first; returns false on stop.
    bool Pause(std::chrono::milliseconds pause);
    // Sleeps until `time` unless a stop comes first; returns false on stop.
    bool PauseUntil(std::chrono::steady_clock::time_point time);
    // Writes bytes one at a time at the pace of the line (options_.bytePeriod).
    bool WritePaced(std::span<const std::uint8_t> bytes);
    // Waits until `count` bytes just read would have arrived over the line.
    bool AwaitArrival(std::size_t count);
    bool Stopping() const { return stop_.load(std::memory_order_acquire); }
    void Log(std::string_view line) const;

    const SimOptions options_;
    UniqueFd master_;
    // Our own descriptor of the device. On Linux the device's terminal lives as long as the
    // master, so the exclusive-use flag the utility sets would outlast its close and bar every
    // later open without privileges; through this descriptor the controller clears it. It also
    // keeps the master from reporting a hang-up between the utility's sessions.
    UniqueFd slave_;
    // Closes of the device.
    UniqueFd watch_;
    UniqueFd wake_;
    std::string devicePath_;
    std::filesystem::path linkPath_;

    mutable std::mutex mutex_;
    mutable std::condition_variable framesArrived_;  // also signals a reply written out
    ControllerEngine engine_;                         // guarded by mutex_
    std::size_t repliesSent_ = 0;                     // guarded by mutex_

    // Looks still to take at the exclusive-use flag after a close; serving thread only.
    int exclusiveChecksLeft_ = 0;
    // When the line is free again in each direction, for pacing; serving thread only.
    std::chrono::steady_clock::time_point inboundFree_{};
    std::chrono::steady_clock::time_point outboundFree_{};

    std::mutex lifecycle_;  // serialises Stop and Unplug
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace fancfg::sim
