/*
 * Keeps the fixtures of one station behind a single lock and passes news between the threads that
 * use them. ScanLabel puts a label into a fixture, SeenPresent records whether a unit is there,
 * and once both are in, TakeWrite claims the write, which Step and Finish then report on. Changes
 * a tile shows go through ChangedLocked, which raises the version that WaitForChange compares, so
 * a reader who remembers the last version it saw cannot miss one.
 */
#include "station/board.h"

#include <algorithm>

namespace fancfg::station {

Board::Board(std::vector<std::string> ports, LabelPattern pattern, PassedBefore passedBefore)
    : resultAt_(ports.size()),
      pattern_(std::move(pattern)),
      passedBefore_(std::move(passedBefore)) {
    fixtures_.reserve(ports.size());
    for (std::string& port : ports) {
        fixtures_.emplace_back(std::move(port));
    }
}

// The caller must hold mutex_: waiters test their condition under the same lock, so none can check
// the old state and then sleep through the notification.
void Board::ChangedLocked() {
    ++version_;
    changed_.notify_all();
}

std::optional<std::string> Board::ScanLabel(std::size_t fixture, const std::string& label,
                                            bool rework) {
    if (fixture >= fixtures_.size()) {
        return std::string("there is no such fixture");
    }
    if (auto problem = LabelProblem(label, pattern_)) {
        return problem;
    }
    const std::string again = "; tick Re-work to write it again";
    bool passedHere = false;
    {
        std::lock_guard lock(mutex_);
        if (!fixtures_[fixture].TakesLabel()) {
            return std::string("the fixture is busy with a unit: take it away first");
        }
        for (std::size_t i = 0; i < fixtures_.size(); ++i) {
            const Phase phase = fixtures_[i].State();
            // A fixture that shows a result does not block its label, so a failed unit can be
            // scanned into another fixture while the old tile still shows the failure.
            if (i != fixture && fixtures_[i].Label() == label &&
                (phase == Phase::Waiting || phase == Phase::Writing)) {
                return "the label is in fixture " + std::to_string(i + 1) + " already";
            }
        }
        passedHere = passed_.contains(label);
    }
    if (!rework && (passedHere || (passedBefore_ && passedBefore_(label)))) {
        return "the label passed already" + again;
    }
    std::lock_guard lock(mutex_);
    // The lock was released for passedBefore_, so the fixture may have begun writing meanwhile;
    // SetLabel would then ignore the label while the caller was told it was taken.
    if (!fixtures_[fixture].TakesLabel()) {
        return std::string("the fixture is busy with a unit: take it away first");
    }
    fixtures_[fixture].SetLabel(label, rework);
    ChangedLocked();
    return std::nullopt;
}

void Board::SeenPresent(std::size_t fixture, bool present) {
    std::lock_guard lock(mutex_);
    Fixture& f = fixtures_.at(fixture);
    const Phase phase = f.State();
    const bool was = f.UnitPresent();
    f.SeenPresent(present);
    if (was != present || phase != f.State()) {
        ChangedLocked();
    }
}

bool Board::TakeWrite(std::size_t fixture, std::chrono::milliseconds limit, std::stop_token stop,
                      std::string& label) {
    std::unique_lock lock(mutex_);
    Fixture& f = fixtures_.at(fixture);
    // A label scanned while the unit is not there yet ends the wait too: the fixture's thread
    // then looks for the unit at once.
    const std::string before = f.Label();
    // changed_ serves the whole board, so a notification alone may concern another fixture;
    // comparing the count tells a Wake apart from that.
    const std::uint64_t woken = wakes_;
    changed_.wait_for(lock, stop, limit,
                      [&] { return f.ReadyToWrite() || f.Label() != before || wakes_ != woken; });
    if (!f.ReadyToWrite()) {
        return false;
    }
    f.BeginWrite();
    label = f.Label();
    if (!firstStart_) {
        firstStart_ = Clock::now();
    }
    ChangedLocked();
    return true;
}

void Board::Wake() {
    std::lock_guard lock(mutex_);
    ++wakes_;
    changed_.notify_all();
}

void Board::Step(std::size_t fixture, std::string step) {
    std::lock_guard lock(mutex_);
    fixtures_.at(fixture).SetStep(std::move(step));
    ChangedLocked();
}

void Board::Finish(std::size_t fixture, bool passed, std::string fingerprint, std::string reason) {
    std::lock_guard lock(mutex_);
    Fixture& f = fixtures_.at(fixture);
    // Tested before the counts, so that a second Finish for one unit is not counted twice.
    if (f.State() != Phase::Writing) {
        return;
    }
    if (passed) {
        ++counts_.passed;
        passed_.insert(f.Label());
    } else {
        ++counts_.failed;
    }
    f.Finish(passed, std::move(fingerprint), std::move(reason));
    resultAt_[fixture] = std::chrono::system_clock::now();
    ChangedLocked();
}

BoardView Board::View() const {
    std::lock_guard lock(mutex_);
    BoardView view;
    view.version = version_;
    view.counts = counts_;
    if (firstStart_ && counts_.Total() > 0) {
        const std::chrono::duration<double> elapsed = Clock::now() - *firstStart_;
        // Three units finished within 90 seconds of the first start give 3 * 3600 / 90 = 120 per
        // hour. The floor of one second avoids dividing by nearly zero.
        view.counts.perHour = counts_.Total() * 3600.0 / std::max(elapsed.count(), 1.0);
    }
    for (std::size_t i = 0; i < fixtures_.size(); ++i) {
        const Fixture& f = fixtures_[i];
        view.tiles.push_back({f.Port(), f.State(), f.UnitPresent(), f.Label(), f.Rework(),
                              f.Fingerprint(), f.Reason(), f.Step(), resultAt_[i]});
    }
    return view;
}

std::uint64_t Board::WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit,
                                   std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    // version_ starts at 1, so a caller passing 0 gets an answer at once. After a timeout or a
    // stop the unchanged version comes back.
    changed_.wait_for(lock, stop, limit, [&] { return version_ > seen; });
    return version_;
}

}  // namespace fancfg::station
