// The production station against fancfg-cli write on the same units: sixteen fixtures, each
// with units appearing one after another (simulated controllers paced at 9600 baud, plugged in
// and taken away), the units per hour of each, and the page's update latency from a unit's
// result to its tile's news on the page's event stream (median, p99).

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty_controller.h"

extern char** environ;

namespace {

using namespace fancfg;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr std::size_t kFixtures = 16;
constexpr int kUnitsPerFixture = 8;
constexpr std::chrono::seconds kDeadline{60};

// The folder the run keeps everything in, and its journal.
struct Scratch {
    std::filesystem::path folder;
    std::string journal;
};

pid_t Spawn(const std::vector<std::string>& args, int* stdoutPipe = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (stdoutPipe != nullptr) {
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPipe != nullptr) {
        ::close(fds[1]);
        *stdoutPipe = fds[0];
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<sim::PtyController> PlugIn(const Scratch& scratch, std::size_t fixture) {
    sim::SimOptions options;
    options.bytePeriod = sim::kBytePeriodAt9600;
    options.log = {};
    return std::make_unique<sim::PtyController>(options,
                                                scratch.folder / ("f" + std::to_string(fixture)));
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// fancfg-cli write, one process per unit, the fixtures at once.
double CliUnitsPerHour(const Scratch& scratch, const std::string& file) {
    const auto start = Clock::now();
    std::vector<std::jthread> fixtures;
    for (std::size_t f = 0; f < kFixtures; ++f) {
        fixtures.emplace_back([f, &file, &scratch] {
            for (int u = 0; u < kUnitsPerFixture; ++u) {
                const auto unit = PlugIn(scratch, f);
                const int status =
                    Wait(Spawn({FANCFG_CLI_PATH, "--journal", scratch.journal, "write", file,
                                "--port", unit->LinkPath().string(), "--wait-for-port", "30"}));
                if (status != 0) {
                    std::fprintf(stderr, "write on fixture %zu failed: %d\n", f, status);
                }
            }
        });
    }
    fixtures.clear();
    return kFixtures * kUnitsPerFixture * 3600.0 / Seconds(Clock::now() - start);
}

// What the page's event stream says of each tile, and how late each result reached it.
class PageWatch {
  public:
    void Take(const json& state) {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        std::lock_guard lock(mutex_);
        csrf_ = state["csrf"];
        const auto& fixtures = state["fixtures"];
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            const auto at = fixtures[i]["result_at_us"].get<std::int64_t>();
            if (at != 0 && at != resultAt_[i]) {
                resultAt_[i] = at;
                latenciesUs_.push_back(static_cast<double>(now - at));
            }
            const std::string phase = fixtures[i]["phase"];
            if (phase != phase_[i]) {
                const auto t = Clock::now();
                if (phase == "writing") {
                    writingAt_[i] = t;
                } else if (phase == "pass" || phase == "fail") {
                    writing_ += t - writingAt_[i];
                    longestWrite_ = std::max(longestWrite_, t - writingAt_[i]);
                    doneAt_[i] = t;
                } else if (phase == "waiting" && doneAt_.count(i) != 0) {
                    takenAway_ += t - doneAt_[i];
                }
            }
            phase_[i] = phase;
            label_[i] = fixtures[i]["label"];
        }
        changed_.notify_all();
    }

    // Waits until the tile is in `phase` (and, for "waiting", holds no label).
    bool WaitFor(std::size_t tile, const std::string& phase) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kDeadline, [&] {
            return phase_[tile] == phase && (phase != "waiting" || label_[tile].empty());
        });
    }
    bool WaitForDone(std::size_t tile) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kDeadline,
                                 [&] { return phase_[tile] == "pass" || phase_[tile] == "fail"; });
    }
    std::string Csrf() {
        std::lock_guard lock(mutex_);
        return csrf_;
    }
    // The mean time a unit is written, and from its result until its tile is ready again.
    std::pair<double, double> Means(int units) {
        std::lock_guard lock(mutex_);
        return {Seconds(writing_) * 1000 / units, Seconds(takenAway_) * 1000 / units};
    }
    std::vector<double> Latencies() {
        std::lock_guard lock(mutex_);
        return latenciesUs_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string csrf_;
    std::map<std::size_t, std::int64_t> resultAt_;
    std::map<std::size_t, std::string> phase_;
    std::map<std::size_t, std::string> label_;
    std::vector<double> latenciesUs_;
    std::map<std::size_t, Clock::time_point> writingAt_;
    std::map<std::size_t, Clock::time_point> doneAt_;
    Clock::duration writing_{};
    Clock::duration takenAway_{};

  public:
    Clock::duration longestWrite_{};
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double StationUnitsPerHour(const Scratch& scratch, std::vector<double>& latenciesUs) {
    std::vector<std::string> args{FANCFG_CLI_PATH, "--journal",    scratch.journal, "station",
                                  "fan-a@1",       "--http",       "127.0.0.1:0",   "--operator",
                                  "bench",         "--work-order", "WO-BENCH"};
    for (std::size_t f = 0; f < kFixtures; ++f) {
        args.push_back("--port");
        args.push_back((scratch.folder / ("f" + std::to_string(f))).string());
    }
    int out = -1;
    const pid_t station = Spawn(args, &out);
    std::string said;
    char c = 0;
    while (::read(out, &c, 1) == 1 && c != '\n') {
        said += c;
    }
    const std::size_t at = said.find("http://127.0.0.1:");
    if (at == std::string::npos) {
        std::fprintf(stderr, "the station did not start: %s\n", said.c_str());
        std::exit(1);
    }
    const int port = std::stoi(said.substr(at + 17));
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);

    PageWatch watch;
    httplib::Client events("127.0.0.1", port);
    events.set_read_timeout(kDeadline);
    std::jthread listener([&] {
        std::string buffer;
        events.Get("/events", [&](const char* data, std::size_t size) {
            buffer.append(data, size);
            for (std::size_t end; (end = buffer.find("\n\n")) != std::string::npos;) {
                const std::string event = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                if (event.starts_with("data: ")) {
                    watch.Take(json::parse(event.substr(6)));
                }
            }
            return true;
        });
    });
    while (watch.Csrf().empty()) {
        std::this_thread::yield();
    }

    // The labels come from one page, as from one operator's browser: one request at a time,
    // over one kept-alive connection.
    httplib::Client page("127.0.0.1", port);
    page.set_keep_alive(true);
    page.set_tcp_nodelay(true);
    std::mutex pageMutex;
    std::mutex longestMutex;
    Clock::duration longestPost{};
    Clock::duration longestFind{};
    const auto start = Clock::now();
    std::vector<std::jthread> fixtures;
    for (std::size_t f = 0; f < kFixtures; ++f) {
        fixtures.emplace_back([&, f] {
            for (int u = 0; u < kUnitsPerFixture; ++u) {
                const json label{
                    {"fixture", f},
                    {"label", "B-" + std::to_string(f) + "-" + std::to_string(u) + "-" +
                                  std::to_string(start.time_since_epoch().count())}};
                const auto posting = Clock::now();
                std::unique_lock asking(pageMutex);
                page.Post("/api/label", {{"Origin", origin}, {"X-Station-Token", watch.Csrf()}},
                          label.dump(), "application/json");
                asking.unlock();
                {
                    std::lock_guard lock(longestMutex);
                    longestPost = std::max(longestPost, Clock::now() - posting);
                }
                auto unit = PlugIn(scratch, f);
                const auto plugged = Clock::now();
                watch.WaitFor(f, "writing");
                {
                    std::lock_guard lock(longestMutex);
                    longestFind = std::max(longestFind, Clock::now() - plugged);
                }
                if (!watch.WaitForDone(f)) {
                    std::fprintf(stderr, "fixture %zu: no result\n", f);
                }
                unit.reset();
                watch.WaitFor(f, "waiting");
            }
        });
    }
    fixtures.clear();
    const double perHour = kFixtures * kUnitsPerFixture * 3600.0 / Seconds(Clock::now() - start);
    ::kill(station, SIGTERM);
    events.stop();
    listener.join();
    Wait(station);
    ::close(out);
    latenciesUs = watch.Latencies();
    const auto [writing, reset] = watch.Means(kFixtures * kUnitsPerFixture);
    std::printf(
        "station: a unit is written in %.0f ms on average; its tile is ready again %.0f ms "
        "after its result (the unit taken away at once)\n",
        writing, reset);
    std::printf("station: the longest label request took %.0f ms\n", Seconds(longestPost) * 1000);
    std::printf("station: the longest time from a unit plugged in to its write: %.0f ms\n",
                Seconds(longestFind) * 1000);
    std::printf("station: the longest write took %.0f ms\n", Seconds(watch.longestWrite_) * 1000);
    return perHour;
}

}  // namespace

int main() {
    char folder[] = "/tmp/fancfg-bench-station-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const Scratch scratch{folder, (std::filesystem::path(folder) / "journal.sqlite3").string()};
    // The children keep their port locks and data in the scratch folder too.
    ::setenv("TMPDIR", folder, 1);
    ::setenv("XDG_DATA_HOME", folder, 1);
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    const std::string file = (scratch.folder / "fan.QMT").string();
    std::ofstream(file) << "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";
    Wait(Spawn({FANCFG_CLI_PATH, "--journal", scratch.journal, "recipe", "release", file, "--name",
                "fan-a", "--revision", "1", "--by", "Anna"}));
    Wait(Spawn({FANCFG_CLI_PATH, "--journal", scratch.journal, "recipe", "approve", "fan-a@1",
                "--by", "Ben"}));

    std::printf("%zu fixtures, %d units each, one after another, paced at 9600 baud\n", kFixtures,
                kUnitsPerFixture);
    const double cli = CliUnitsPerHour(scratch, file);
    std::printf("fancfg-cli write:   %8.0f units per hour\n", cli);
    std::vector<double> latencies;
    const double station = StationUnitsPerHour(scratch, latencies);
    std::printf("fancfg-cli station: %8.0f units per hour (%.2fx of write)\n", station,
                station / cli);
    std::printf("result to the page's event stream: median %.2f ms, p99 %.2f ms (%zu results)\n",
                Percentile(latencies, 0.5) / 1000.0, Percentile(latencies, 0.99) / 1000.0,
                latencies.size());
    std::error_code ignored;
    std::filesystem::remove_all(scratch.folder, ignored);
    return 0;
}
