#pragma once
// The station's state, shared by the fixtures' threads and the page's requests: each fixture's
// tile, the labels that passed, the counts. Every change wakes whoever waits for one (the page's
// live updates, a fixture's thread waiting for its label).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "station/fixture.h"
#include "station/label_rule.h"

namespace fancfg::station {

// The released recipe the station writes, as the page shows it.
struct RecipeCard {
    std::string name;
    std::string revision;
    std::string fingerprint;
    std::string releasedBy;
    std::string releasedAt;
    std::string approvedBy;  // empty: not approved (the station runs it only when allowed to)
    std::string approvedAt;
};

struct StationInfo {
    RecipeCard recipe;
    bool unapprovedAllowed = false;
    std::string operatorName;
    std::string workOrder;
    std::string station;  // the machine's name, as journal entries carry it
};

using Clock = std::chrono::steady_clock;

struct TileView {
    std::string port;
    Phase phase = Phase::Waiting;
    bool present = false;
    std::string label;
    bool rework = false;
    std::string fingerprint;
    std::string reason;
    std::string step;
    // When the last result came in (the system's clock, which another program on this machine
    // reads too), for measuring how long it takes to reach the page.
    std::optional<std::chrono::system_clock::time_point> resultAt;
};

struct Counts {
    int passed = 0;
    int failed = 0;
    int Total() const { return passed + failed; }
    // Units finished per hour since the first one began; 0 before one has finished.
    double perHour = 0;
};

struct BoardView {
    std::uint64_t version = 0;
    std::vector<TileView> tiles;
    Counts counts;
};

class Board {
  public:
    // Whether a label passed at some earlier run (the journal's answer); called without the
    // board's lock held, from the thread that scans the label.
    using PassedBefore = std::function<bool(const std::string& label)>;

    Board(std::vector<std::string> ports, LabelPattern pattern, PassedBefore passedBefore);

    std::size_t Size() const { return fixtures_.size(); }

    // Puts a scanned label into a fixture; nothing when it was taken, why not otherwise. A label
    // that passed already, at this station or in the journal, needs `rework`; a label in another
    // fixture is refused.
    std::optional<std::string> ScanLabel(std::size_t fixture, const std::string& label,
                                         bool rework);
    void SeenPresent(std::size_t fixture, bool present);

    // The fixture's thread: waits up to `limit` for its unit to be ready to write, or for a new
    // label; true (and the fixture is writing) when the unit is ready. `label` receives its label.
    bool TakeWrite(std::size_t fixture, std::chrono::milliseconds limit, std::stop_token stop,
                   std::string& label);
    void Step(std::size_t fixture, std::string step);
    // The machine's hot-plug news: every fixture's thread waiting in TakeWrite looks at its port
    // again at once. The page is not told: nothing it shows has changed.
    void Wake();
    void Finish(std::size_t fixture, bool passed, std::string fingerprint, std::string reason);

    BoardView View() const;
    // Waits until the board has changed after `seen`, up to `limit`; the current version.
    std::uint64_t WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit,
                                std::stop_token stop) const;

  private:
    void ChangedLocked();

    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::vector<Fixture> fixtures_;
    std::vector<std::optional<std::chrono::system_clock::time_point>> resultAt_;
    LabelPattern pattern_;
    PassedBefore passedBefore_;
    std::set<std::string> passed_;  // labels passed in this run
    Counts counts_;
    std::optional<Clock::time_point> firstStart_;
    std::uint64_t version_ = 1;
    std::uint64_t wakes_ = 0;
};

}  // namespace fancfg::station
