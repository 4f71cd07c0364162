#pragma once
// One fixture of a production station, as its tile shows it: the unit's label is scanned, the
// unit is plugged in, it is written, and it comes out passed or failed until it is taken away.
// No threads and no HTTP here: the board (station/board.h) holds the fixtures under its lock, a
// fixture's thread drives the unit, and the page only shows what this says.

#include <string>
#include <string_view>

namespace fancfg::station {

enum class Phase {
    Waiting,  // for the unit, its label or both
    Writing,
    Passed,
    Failed,
};

// waiting, writing, pass, fail: the state's name in the page's data.
std::string_view PhaseName(Phase phase);

class Fixture {
  public:
    explicit Fixture(std::string port) : port_(std::move(port)) {}

    const std::string& Port() const { return port_; }
    Phase State() const { return phase_; }
    bool UnitPresent() const { return present_; }
    const std::string& Label() const { return label_; }
    bool Rework() const { return rework_; }
    const std::string& Fingerprint() const { return fingerprint_; }
    const std::string& Reason() const { return reason_; }
    // What the unit's write is doing now ("Set All"), while it is written.
    const std::string& Step() const { return step_; }

    // A label is taken only while the fixture waits; a new one replaces the one given before.
    bool TakesLabel() const { return phase_ == Phase::Waiting; }
    void SetLabel(std::string label, bool rework);

    // The port's presence as last seen. A unit taken away once its result is in resets the
    // fixture for the next one; the label of a unit taken away before it was written stays.
    void SeenPresent(bool present);

    // Whether the unit can be written now: it is there, its label is in, and nothing runs.
    bool ReadyToWrite() const { return phase_ == Phase::Waiting && present_ && !label_.empty(); }
    void BeginWrite();
    void SetStep(std::string step) { step_ = std::move(step); }
    void Finish(bool passed, std::string fingerprint, std::string reason);

  private:
    std::string port_;
    Phase phase_ = Phase::Waiting;
    bool present_ = false;
    std::string label_;
    bool rework_ = false;
    std::string fingerprint_;
    std::string reason_;
    std::string step_;
};

}  // namespace fancfg::station
