#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel_core/timer.h"
#include "port_discovery/serial_device.h"

namespace fancfg::panel {

struct ComebackTiming {
    // How long the panel waits for the device of a lost link to come back; 0: it does not wait,
    // and a lost link closes the panel at once.
    std::chrono::milliseconds window{30'000};
    // A port on another machine, of which no hot-plug news speaks, is tried again after this...
    std::chrono::milliseconds firstRetry{50};
    // ...then after twice the last wait each time, but never longer than this, so that a server
    // answering again is found within a quarter of a second.
    std::chrono::milliseconds longestRetry{200};
};

// Waits for the device of a lost link to come back and asks for it to be opened again. A local
// device is tried whenever the device list (read again on each hot-plug event) shows it, and at
// once if the last reading still does; a port on another machine is tried at once and then on a
// bounded back-off; a path the device list does not know (one the technician typed, such as the
// link a simulator makes) is looked at on the same back-off and tried once it leads somewhere
// again. A listed device is not opened on a guess: its node's name may belong to another device
// by the time it is tried. One attempt is under way at a time, and each one is quiet: the device
// is expected to be away. Lives on the user-interface thread.
class Comeback {
  public:
    // What the end of an attempt means for the panel.
    enum class Verdict {
        Reconnected,  // the port is open again
        StillAway,    // it failed; the wait goes on
        GaveUp,       // it failed and the window is over: the link is lost for good
        Stopped,      // the user stopped the wait while it was under way
    };

    // Makes a timer of the wait, given the work it runs.
    using TimerMaker =
        std::function<std::unique_ptr<panel_core::OneShotTimer>(std::function<void()> work)>;
    // attempt: ask for a quiet open of the lost port. gaveUp: the window passed between attempts.
    Comeback(ComebackTiming timing, std::function<void()> attempt, std::function<void()> gaveUp,
             const TimerMaker& makeTimer);
    Comeback(const Comeback&) = delete;
    Comeback& operator=(const Comeback&) = delete;

    // How the return of a lost port is found.
    enum class Watch {
        News,     // a local device: the device list's readings say when it is back
        Probing,  // a port on another machine: it is tried on a back-off
        Path,     // a path the device list does not know: tried once it exists again
    };
    // The port just opened leads to `path`. From here on the device list's readings say whether
    // it is a device the list knows.
    void Opened(std::string path);
    // Whether a reading since the port opened listed it: its return is then news, not a path
    // that reappears.
    bool DeviceListKnowsIt() const { return listedWhileOpen_; }
    // The link to `path` (the device path or network address the port name leads to) was lost.
    void Begin(std::string path, Watch watch);
    // A reading of the device list, whether or not a wait is on.
    void DevicesRead(const std::vector<port_discovery::SerialDevice>& devices);
    // The attempt asked for last has ended.
    Verdict AttemptEnded(bool opened);
    // The user ends the wait. True when it is over now; false when an attempt is still under way
    // and its end gives Stopped.
    bool Stop();

    bool Active() const { return state_ != State::Idle; }
    bool Attempting() const { return state_ == State::Attempting; }
    const ComebackTiming& Timing() const { return timing_; }

  private:
    enum class State { Idle, Waiting, Attempting };
    void Attempt();
    void RetryLater();
    // A retry is due: a path is tried only once it leads somewhere.
    void RetryDue();
    void End();
    void WindowPassed();
    bool Lists(const std::vector<port_discovery::SerialDevice>& devices) const;
    static bool Lists(const std::string& path,
                      const std::vector<port_discovery::SerialDevice>& devices);

    ComebackTiming timing_;
    std::function<void()> attempt_;
    std::function<void()> gaveUp_;
    State state_ = State::Idle;
    std::string path_;
    Watch watch_ = Watch::News;
    std::vector<port_discovery::SerialDevice> lastReading_;
    // The path of the port that is open, and whether the device list has listed it.
    std::string openPath_;
    bool listedWhileOpen_ = false;
    // News that the device is there arrived while an attempt was under way.
    bool seenDuringAttempt_ = false;
    bool expired_ = false;
    bool stopped_ = false;
    std::chrono::milliseconds nextRetry_{};
    std::unique_ptr<panel_core::OneShotTimer> window_;
    std::unique_ptr<panel_core::OneShotTimer> retry_;
};

}  // namespace fancfg::panel
