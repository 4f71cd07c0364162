#include "panel_core/comeback.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace fancfg::panel {
namespace {

// Where a path leads once every link is followed; empty when it leads nowhere (a by-id link
// whose device is gone).
std::string Target(const std::string& path) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? std::string() : resolved.string();
}

}  // namespace

Comeback::Comeback(ComebackTiming timing, std::function<void()> attempt,
                   std::function<void()> gaveUp, const TimerMaker& makeTimer)
    : timing_(timing),
      attempt_(std::move(attempt)),
      gaveUp_(std::move(gaveUp)),
      window_(makeTimer([this] { WindowPassed(); })),
      retry_(makeTimer([this] {
          if (state_ == State::Waiting) {
              RetryDue();
          }
      })) {}

void Comeback::WindowPassed() {
    if (state_ == State::Attempting) {
        expired_ = true;  // its end decides
        return;
    }
    End();
    gaveUp_();
}

void Comeback::Opened(std::string path) {
    openPath_ = std::move(path);
    listedWhileOpen_ = Lists(openPath_, lastReading_);
}

void Comeback::Begin(std::string path, Watch watch) {
    path_ = std::move(path);
    watch_ = watch;
    expired_ = false;
    stopped_ = false;
    seenDuringAttempt_ = false;
    nextRetry_ = timing_.firstRetry;
    window_->Start(timing_.window);
    state_ = State::Waiting;
    // A server may answer again at once; a device that reset may be back before the loss was
    // even noticed, and then no more news comes.
    if (watch_ == Watch::Probing || (watch_ == Watch::News && Lists(lastReading_))) {
        Attempt();
    } else if (watch_ == Watch::Path) {
        RetryDue();
    }
}

void Comeback::DevicesRead(const std::vector<port_discovery::SerialDevice>& devices) {
    lastReading_ = devices;
    if (!openPath_.empty() && Lists(openPath_, devices)) {
        listedWhileOpen_ = true;
    }
    if (watch_ != Watch::News || !Active() || !Lists(devices)) {
        return;
    }
    if (state_ == State::Attempting) {
        seenDuringAttempt_ = true;
        return;
    }
    Attempt();
}

Comeback::Verdict Comeback::AttemptEnded(bool opened) {
    if (state_ != State::Attempting) {
        return opened ? Verdict::Reconnected : Verdict::StillAway;
    }
    if (stopped_) {
        End();
        return Verdict::Stopped;
    }
    if (opened) {
        End();
        return Verdict::Reconnected;
    }
    if (expired_) {
        End();
        return Verdict::GaveUp;
    }
    state_ = State::Waiting;
    if (std::exchange(seenDuringAttempt_, false)) {
        Attempt();
    } else if (watch_ != Watch::News) {
        RetryLater();
    }
    return Verdict::StillAway;
}

bool Comeback::Stop() {
    if (state_ == State::Attempting) {
        stopped_ = true;
        return false;
    }
    End();
    return true;
}

void Comeback::Attempt() {
    retry_->Stop();
    state_ = State::Attempting;
    attempt_();
}

void Comeback::RetryLater() {
    retry_->Start(nextRetry_);
    nextRetry_ = std::min(nextRetry_ * 2, timing_.longestRetry);
}

void Comeback::RetryDue() {
    std::error_code error;
    if (watch_ == Watch::Path && !std::filesystem::exists(path_, error)) {
        RetryLater();  // a link that leads nowhere yet, or no such name at all
        return;
    }
    Attempt();
}

void Comeback::End() {
    state_ = State::Idle;
    window_->Stop();
    retry_->Stop();
}

bool Comeback::Lists(const std::vector<port_discovery::SerialDevice>& devices) const {
    return Lists(path_, devices);
}

bool Comeback::Lists(const std::string& path,
                     const std::vector<port_discovery::SerialDevice>& devices) {
    // The same by-id name or node, or a link of the port's own (a name of the technician's
    // choosing) that leads to a device listed again.
    const std::string target = Target(path);
    return std::any_of(devices.begin(), devices.end(), [&](const auto& device) {
        return device.name == path || device.devNode == path || device.byIdName == path ||
               (!target.empty() && device.devNode == target);
    });
}

}  // namespace fancfg::panel
