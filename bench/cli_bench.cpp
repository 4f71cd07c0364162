// fancfg-cli's write with proof against the simulated controller paced at 9600 baud: the time
// one unit takes against the wire-time floor of the bytes exchanged, sixteen units at once
// against one, the CPU time the tool spends, and sixteen units with the journal on against off.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

#include "cli/exchange.h"
#include "cli/file_check.h"
#include "cli/journal_recorder.h"
#include "cli/unit_job.h"
#include "config_file/config_parser.h"
#include "journal/sqlite_store.h"
#include "sim/pty_controller.h"

namespace {

using namespace fancfg;
using Clock = std::chrono::steady_clock;

// Odd, so that Median has a true middle: of five sorted values, index 5 / 2 = 2 is the third.
constexpr int kRounds = 5;
constexpr std::size_t kManyUnits = 16;

// Counts the bytes on the line in both directions.
class ByteCounter final : public cli::LineObserver {
  public:
    void Sent(std::span<const std::uint8_t> b) override { bytes += b.size(); }
    void Received(std::span<const std::uint8_t> b) override { bytes += b.size(); }
    // Bytes that were not kept still came over the line, so notKept counts toward the wire-time
    // floor too.
    void Dropped(std::span<const std::uint8_t> b, std::size_t notKept) override {
        bytes += b.size() + notKept;
    }
    std::size_t bytes = 0;
};

// Reads the clock of the calling thread, so two readings can only be subtracted when both were
// taken on the same thread. Work done on other threads is not in it.
double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2000 + 500 =
    // 2500.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One unit's figures, filled in by that unit's thread in WriteAll. Since ok starts false, a run
// counts as good only once its report says so.
struct UnitRun {
    double wallMs = 0;
    double cpuMs = 0;
    std::size_t bytes = 0;
    bool ok = false;
};

// The settings come from the text parsed here. If the check returns anything but a FileMeaning,
// std::get throws, so a bad text ends the benchmark instead of timing a different write.
cli::Job WriteJob() {
    cli::Job job;
    job.subcommand = cli::Subcommand::Write;
    job.file = "bench.QMT";
    job.lines = config_file::ParseConfigText("1\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n");
    // What the file says is what the write sends: without it every line would be left to the unit.
    job.meaning = std::get<config_file::FileMeaning>(cli::CheckFileLines(job.lines, false));
    return job;
}

// With a byte period of zero the pacing is gone, and what remains of a run's time is not owed to
// the line speed.
std::unique_ptr<sim::PtyController> PacedUnit(bool paced = true) {
    sim::SimOptions options;
    options.bytePeriod = paced ? sim::kBytePeriodAt9600 : std::chrono::microseconds{0};
    options.log = {};
    return std::make_unique<sim::PtyController>(options);
}

// Runs the write on every unit at once, one thread each; returns each unit's figures and the
// wall time of the whole.
std::vector<UnitRun> WriteAll(const std::vector<std::unique_ptr<sim::PtyController>>& units,
                              double& wallMs, cli::RecordWatcher* watcher = nullptr) {
    // One job serves all the threads, which read it at the same time, and so does the watcher it
    // points to. The watcher stays the caller's and must outlive the call.
    cli::Job job = WriteJob();
    job.watcher = watcher;
    // Sized before the first thread starts: each thread writes only its own element, so no lock is
    // needed as long as the vector is not resized while they run.
    std::vector<UnitRun> runs(units.size());
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. The references stay
        // valid because the threads are joined before this function returns.
        threads.emplace_back([&, i] {
            // Holding the threads here keeps the cost of creating them out of the figures and lets
            // the units start close together.
            while (!go.load()) {
                std::this_thread::yield();
            }
            ByteCounter counter;
            const double cpu0 = ThreadCpuMs();
            const auto t0 = Clock::now();
            const auto report =
                cli::RunUnit(job, units[i]->DevicePath(), units[i]->DevicePath(), {}, {}, &counter);
            runs[i].wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            runs[i].cpuMs = ThreadCpuMs() - cpu0;
            runs[i].bytes = counter.bytes;
            runs[i].ok = report.outcome == cli::Outcome::Ok;
        });
    }
    // Taken just before the gate opens, so wallMs runs from the release to the last join and
    // follows the slowest unit.
    const auto t0 = Clock::now();
    go.store(true);
    for (auto& t : threads) {
        t.join();
    }
    wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return runs;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; for an
// even count the upper of the two middle values is returned, index 2 of four.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::vector<double> oneWall, oneCpu, manyWall, manyCpu, floors, unpacedWall;
    bool allOk = true;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<sim::PtyController>> one;
        one.push_back(PacedUnit());
        double wall = 0;
        const auto single = WriteAll(one, wall);
        oneWall.push_back(single[0].wallMs);
        oneCpu.push_back(single[0].cpuMs);
        // The floor comes from the bytes this very run exchanged, so an additional exchange raises
        // the floor along with the measured time.
        floors.push_back(
            std::chrono::duration<double, std::milli>(cli::WireTime(single[0].bytes)).count());
        allOk = allOk && single[0].ok;

        // Controllers are made anew for each run, so none starts with settings that an earlier
        // write left in it.
        std::vector<std::unique_ptr<sim::PtyController>> instant;
        instant.push_back(PacedUnit(false));
        unpacedWall.push_back(WriteAll(instant, wall)[0].wallMs);

        std::vector<std::unique_ptr<sim::PtyController>> many;
        for (std::size_t i = 0; i < kManyUnits; ++i) {
            many.push_back(PacedUnit());
        }
        const auto runs = WriteAll(many, wall);
        // Here the time of the whole group counts, not that of a single unit, so one slow unit
        // shows in the figure.
        manyWall.push_back(wall);
        double cpu = 0;
        for (const auto& r : runs) {
            cpu += r.cpuMs;
            allOk = allOk && r.ok;
        }
        manyCpu.push_back(cpu);
    }
    // The journal on and off in turn, so that both see the same machine.
    const std::filesystem::path journalPath =
        std::filesystem::temp_directory_path() / "fancfg-bench-cli-journal.sqlite3";
    std::vector<double> journalOff, journalOn;
    for (int round = 0; round < kRounds; ++round) {
        // Both passes build a journal and a recorder; only the watcher handed to WriteAll differs,
        // so the gap between the two figures is the cost of recording. The database file stays in
        // place from one pass to the next.
        for (const bool on : {false, true}) {
            std::vector<std::unique_ptr<sim::PtyController>> many;
            std::vector<cli::ResolvedPort> ports;
            for (std::size_t i = 0; i < kManyUnits; ++i) {
                many.push_back(PacedUnit());
                cli::ResolvedPort port;
                port.given = many.back()->DevicePath();
                // The same path that WriteAll hands to RunUnit for this unit.
                port.device = port.given;
                ports.push_back(port);
            }
            // Declared before the recorder, which works on it, so that the recorder is destroyed
            // first.
            journal::Journal journal(std::make_unique<journal::SqliteStore>(journalPath.string()),
                                     nullptr);
            cli::JournalRecorder recorder(journal, ports, false, {});
            double wall = 0;
            const auto runs = WriteAll(many, wall, on ? &recorder : nullptr);
            for (const auto& r : runs) {
                allOk = allOk && r.ok;
            }
            (on ? journalOn : journalOff).push_back(wall);
        }
    }
    std::error_code ignored;
    // SQLite may leave its write-ahead log and shared-memory file beside the database. A name that
    // does not exist is no error for remove.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(journalPath.string() + suffix, ignored);
    }

    const double floor = Median(floors);
    const double one = Median(oneWall);
    const double many = Median(manyWall);
    std::printf("write + proof, one unit at 9600 baud (median of %d)\n", kRounds);
    std::printf(
        "  wire-time floor        %7.1f ms (firmware, Get All, Set All with its\n"
        "                                    acknowledgement, Get All)\n",
        floor);
    std::printf("  one unit               %7.1f ms  = %.2f x floor (target <= 1.03)\n", one,
                one / floor);
    std::printf("  %zu units at once       %7.1f ms  = %.2f x one unit (target <= 1.3)\n",
                kManyUnits, many, many / one);
    std::printf("  unpaced controller     %7.1f ms  (quiet gaps and the simulator's turnaround)\n",
                Median(unpacedWall));
    std::printf("  CPU, one unit          %7.2f ms\n", Median(oneCpu));
    std::printf("  CPU, %zu units (sum)    %7.2f ms\n", kManyUnits, Median(manyCpu));
    const double off = Median(journalOff);
    const double on = Median(journalOn);
    std::printf("  %zu units, journal off  %7.1f ms\n", kManyUnits, off);
    // Shown as a signed change: 2000 ms off and 2050 ms on give +2.5 %.
    std::printf("  %zu units, journal on   %7.1f ms  = %+.1f %% (target within 5 %%)\n", kManyUnits,
                on, (on / off - 1.0) * 100.0);
    std::printf("  every unit ok: %s\n", allOk ? "yes" : "NO");
    // The exit status reflects failed writes only; a missed time target shows in the printed
    // figures alone.
    return allOk ? 0 : 1;
}
