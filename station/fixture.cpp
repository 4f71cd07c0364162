/*
 * Moves one fixture from waiting through writing to passed or failed and back. SetLabel,
 * BeginWrite and Finish silently ignore a call that does not fit the current phase, so a caller
 * that needs to know checks TakesLabel, ReadyToWrite or State first.
 */
#include "station/fixture.h"

namespace fancfg::station {

std::string_view PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Waiting:
            return "waiting";
        case Phase::Writing:
            return "writing";
        case Phase::Passed:
            return "pass";
        case Phase::Failed:
            return "fail";
    }
    return "waiting";
}

void Fixture::SetLabel(std::string label, bool rework) {
    if (!TakesLabel()) {
        return;
    }
    label_ = std::move(label);
    rework_ = rework;
}

void Fixture::SeenPresent(bool present) {
    const bool gone = present_ && !present;
    present_ = present;
    // A unit pulled during Writing changes only present_: the phase has to stay, because Finish
    // accepts a result in no other.
    if (gone && (phase_ == Phase::Passed || phase_ == Phase::Failed)) {
        phase_ = Phase::Waiting;
        label_.clear();
        rework_ = false;
        fingerprint_.clear();
        reason_.clear();
        step_.clear();
    }
}

void Fixture::BeginWrite() {
    if (!ReadyToWrite()) {
        return;
    }
    phase_ = Phase::Writing;
    fingerprint_.clear();
    reason_.clear();
    step_.clear();
}

void Fixture::Finish(bool passed, std::string fingerprint, std::string reason) {
    if (phase_ != Phase::Writing) {
        return;
    }
    phase_ = passed ? Phase::Passed : Phase::Failed;
    fingerprint_ = std::move(fingerprint);
    reason_ = std::move(reason);
    step_.clear();
}

}  // namespace fancfg::station
