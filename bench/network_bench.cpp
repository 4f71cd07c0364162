// fancfg-cli's write with proof against the simulated controller paced at 9600 baud, on its
// pseudo-terminal directly and through a real ser2net on loopback (raw TCP and RFC 2217), in
// one run: what a serial server on the network costs over a local port.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/file_check.h"
#include "cli/unit_job.h"
#include "config_file/config_parser.h"
#include "serial/line_settings.h"
#include "serial/port_factory.h"
#include "sim/pty_controller.h"
#include "tests/serial/ser2net_server.h"

namespace {

using namespace fancfg;
using serial::testing::Ser2netMode;
using serial::testing::Ser2netServer;
using Clock = std::chrono::steady_clock;

// Odd, so that each median is a run that really took place.
constexpr int kRounds = 7;

cli::Job WriteJob() {
    cli::Job job;
    job.subcommand = cli::Subcommand::Write;
    job.file = "bench.QMT";
    job.lines = config_file::ParseConfigText("1\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n");
    // What the file says is what the write sends: without it every line would be left to the unit.
    job.meaning = std::get<config_file::FileMeaning>(cli::CheckFileLines(job.lines, false));
    return job;
}

struct Run {
    double wallMs = 0;
    bool ok = false;
};

// Times the whole of RunUnit, including the building of its job. The time is returned for a failed
// run too, so callers must look at ok as well.
Run WriteOnce(const std::string& port) {
    const auto t0 = Clock::now();
    const auto report = cli::RunUnit(WriteJob(), port, port, {}, {}, nullptr);
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
            report.outcome == cli::Outcome::Ok};
}

// Opening and closing alone: what the connection and the negotiation cost.
double OpenOnce(const std::string& port) {
    // Made before the clock starts, so that creating the port object is not counted.
    const auto opened = serial::MakePort(port);
    const auto t0 = Clock::now();
    // Open returns something that tests true on failure, hence the negation.
    const bool ok = !opened->Open(serial::LineSettings{}, port);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    opened->Close();
    // A time cannot be negative, so -1 marks a failed open and main tests for it.
    return ok ? ms : -1;
}

// Sorts its own copy, so the caller's list keeps the order of the rounds. Seven values give index
// 3, the middle one; an even count would give the upper of the two middle values. The list must
// not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    sim::SimOptions options;
    options.bytePeriod = sim::kBytePeriodAt9600;
    options.log = {};
    // Declared before both servers, which are given its device path, so it is destroyed after
    // them.
    sim::PtyController unit(options);
    Ser2netServer raw(unit.DevicePath(), Ser2netMode::Raw);
    Ser2netServer rfc2217(unit.DevicePath(), Ser2netMode::Rfc2217);

    std::vector<double> direct, viaRaw, viaRfc2217;
    std::vector<double> openDirect, openRaw, openRfc2217;
    bool allOk = true;
    // Interleaved, so that a busy moment of the machine weighs on each kind alike.
    for (int round = 0; round < kRounds; ++round) {
        // Each pair carries a pointer to its result list, so the copies made for the loop still
        // add to the lists above. The runs go one after another because all three routes end at
        // the same simulated unit.
        for (auto [port, into] :
             {std::pair{unit.DevicePath(), &direct}, std::pair{raw.Url(), &viaRaw},
              std::pair{rfc2217.Url(), &viaRfc2217}}) {
            const Run run = WriteOnce(port);
            into->push_back(run.wallMs);
            // The run is already over here, so one failure is remembered without stopping the
            // later rounds.
            allOk = allOk && run.ok;
        }
        for (auto [port, into] : {std::pair{unit.DevicePath(), &openDirect},
                                  std::pair{raw.Url(), &openRaw},
                                  std::pair{rfc2217.Url(), &openRfc2217}}) {
            into->push_back(OpenOnce(port));
            // Looks at the value just added, where -1 means that the port did not open.
            allOk = allOk && into->back() >= 0;
        }
    }
    const double d = Median(direct);
    const double r = Median(viaRaw);
    const double t = Median(viaRfc2217);
    std::printf("write + proof, one unit paced at 9600 baud (median of %d, open to close)\n",
                kRounds);
    std::printf("  direct pseudo-terminal      %7.1f ms\n", d);
    // The ratio sets the route's median against the direct one: 208 ms over 200 ms would print
    // 1.040, within the target.
    std::printf("  ser2net, socket://          %7.1f ms  = %.3f x direct (target <= 1.05)\n", r,
                r / d);
    std::printf("  ser2net, rfc2217://         %7.1f ms  = %.3f x direct (target <= 1.05)\n", t,
                t / d);
    std::printf("  open and close alone: direct %.1f ms, socket:// %.1f ms, rfc2217:// %.1f ms\n",
                Median(openDirect), Median(openRaw), Median(openRfc2217));
    std::printf("  every run ok: %s\n", allOk ? "yes" : "NO");
    // Only failed runs or opens give status 1; a ratio above the target is just printed.
    return allOk ? 0 : 1;
}
