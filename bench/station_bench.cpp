// The production station against fancfg-cli write on the same units: sixteen fixtures, each
// with units appearing one after another (simulated controllers paced at 9600 baud, plugged in
// and taken away), the units per hour of each, and the page's update latency from a unit's
// result to its tile's news on the page's event stream (median, p99); then the station again,
// with the operator's page open in Debian's chromium: its units per hour, and each result to
// the tile's words in the page and to the first frame drawn with them.
//
// Built with the benchmarks (-DFANCFG_BUILD_BENCH=ON) and run by hand:
// build/bin/fancfg-bench-station. The page is opened, headless, by station_page_probe.py beside
// this file (python3-selenium and chromium-driver, as the station's browser test); --no-page leaves
// it out, and so does a build made without chromium or chromedriver, which says so.

#include <fcntl.h>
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
#include <optional>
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

// Where a child's standard streams go: pipes to the bench when asked, else /dev/null (standard
// error: the file named).
struct ChildStreams {
    int* out = nullptr;  // the read end of its standard output
    int* in = nullptr;   // the write end of its standard input
    std::string errorFile = "/dev/null";
};

// A pipe whose ends no other child inherits (the child's own end is dup2'ed into place).
std::pair<int, int> Pipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    return {fds[0], fds[1]};
}

pid_t Spawn(const std::vector<std::string>& args, const ChildStreams& streams = {}) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::pair<int, int> out{-1, -1};
    std::pair<int, int> in{-1, -1};
    if (streams.out != nullptr) {
        out = Pipe();
        posix_spawn_file_actions_adddup2(&actions, out.second, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (streams.in != nullptr) {
        in = Pipe();
        posix_spawn_file_actions_adddup2(&actions, in.first, STDIN_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (streams.out != nullptr) {
        ::close(out.second);
        *streams.out = out.first;
    }
    if (streams.in != nullptr) {
        ::close(in.first);
        *streams.in = in.second;
    }
    return pid;
}

// One line of a child's output, without its end; false once the output has ended.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n') {
            return true;
        }
        line += c;
    }
    return !line.empty();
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
                resultAtByLabel_[fixtures[i]["label"]] = at;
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
    // When the station had the result of the unit of this label (µs since the epoch).
    std::optional<std::int64_t> ResultAt(const std::string& label) {
        std::lock_guard lock(mutex_);
        const auto found = resultAtByLabel_.find(label);
        return found == resultAtByLabel_.end() ? std::nullopt : std::optional{found->second};
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string csrf_;
    std::map<std::size_t, std::int64_t> resultAt_;
    std::map<std::string, std::int64_t> resultAtByLabel_;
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

// A result as the operator's page in chromium drew it (station_page_probe.py): the tile's words,
// when the page changed them and when the first frame holding them was drawn (µs since the epoch).
struct DrawnResult {
    std::string words;
    std::int64_t changedAt = 0;
    std::int64_t drawnAt = 0;
};

// The operator's page open in headless chromium, watched from before its first result to the
// bench's last one.
class BrowserPage {
  public:
    // Opens the page of the station at `origin` and waits until its tiles are shown; empty, with
    // `why`, when the page could not be opened.
    static std::unique_ptr<BrowserPage> Open(const std::string& origin,
                                             const std::filesystem::path& folder,
                                             std::string& why) {
#ifdef FANCFG_PAGE_PROBE
        auto page = std::unique_ptr<BrowserPage>(new BrowserPage(folder));
        page->pid_ =
            Spawn({"/usr/bin/python3", FANCFG_PAGE_PROBE, "--url", origin + "/", "--tiles",
                   std::to_string(kFixtures), "--results",
                   std::to_string(kFixtures * kUnitsPerFixture), "--scratch", folder.string()},
                  {.out = &page->out_, .in = &page->in_, .errorFile = page->ErrorFile()});
        std::string line;
        if (ReadLine(page->out_, line) && line == "ready") {
            return page;
        }
        why = line.empty() ? "the page's probe ended: " + page->ErrorTail() : line;
        return nullptr;
#else
        (void)origin;
        (void)folder;
        why =
            "this build found no chromium or chromedriver (chromium, chromium-driver: "
            "scripts/setup.sh)";
        return nullptr;
#endif
    }

    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;
    ~BrowserPage() {
        if (in_ >= 0) {
            ::close(in_);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
        if (pid_ > 0) {
            Wait(pid_);
        }
    }

    // Tells the probe the units are done, and takes what the page drew.
    std::vector<DrawnResult> Finish() {
        ::close(in_);
        in_ = -1;
        std::vector<DrawnResult> drawn;
        std::string line;
        while (ReadLine(out_, line)) {
            // RESULT <tile> <changed> <drawn> <words>
            char words[512] = {};
            int tile = 0;
            long long changed = 0;
            long long at = 0;
            if (std::sscanf(line.c_str(), "RESULT %d %lld %lld %511[^\n]", &tile, &changed, &at,
                            words) == 4) {
                drawn.push_back({words, changed, at});
            } else {
                std::fprintf(stderr, "the page's probe: %s\n", line.c_str());
            }
        }
        return drawn;
    }

  private:
    explicit BrowserPage(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::string ErrorFile() const {
        return (folder_ / "page-probe.err").string();
    }
    std::string ErrorTail() const {
        std::ifstream file(ErrorFile());
        std::string line;
        std::string last;
        while (std::getline(file, line)) {
            if (!line.empty()) {
                last = line;
            }
        }
        return last.empty() ? "it said nothing" : last;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
};

// The label a tile's words name ("PASS Label B-1-0-..., fingerprint ...", "FAIL Label ...: ...").
std::string LabelOf(const std::string& words) {
    const std::size_t at = words.find("Label ");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + 6;
    return words.substr(start, words.find_first_of(",:", start) - start);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// What the station's run measured: units per hour, and how late each result reached the page's
// event stream and, with the page open in chromium, the tile's words and the drawn tile (µs).
struct StationFigures {
    double perHour = 0;
    std::vector<double> eventUs;
    std::vector<double> changedUs;
    std::vector<double> drawnUs;
    std::string noPage;  // why the page was not measured
    std::size_t undrawn = 0;
};

StationFigures RunStation(const Scratch& scratch, bool withPage) {
    StationFigures figures;
    std::vector<std::string> args{FANCFG_CLI_PATH, "--journal",    scratch.journal, "station",
                                  "fan-a@1",       "--http",       "127.0.0.1:0",   "--operator",
                                  "bench",         "--work-order", "WO-BENCH"};
    for (std::size_t f = 0; f < kFixtures; ++f) {
        args.push_back("--port");
        args.push_back((scratch.folder / ("f" + std::to_string(f))).string());
    }
    int out = -1;
    const pid_t station = Spawn(args, {.out = &out});
    std::string said;
    ReadLine(out, said);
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
    std::unique_ptr<BrowserPage> browser;
    if (withPage) {
        browser = BrowserPage::Open(origin, scratch.folder, figures.noPage);
        if (!browser) {
            ::kill(station, SIGTERM);
            events.stop();
            listener.join();
            Wait(station);
            ::close(out);
            return figures;
        }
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
    figures.perHour = kFixtures * kUnitsPerFixture * 3600.0 / Seconds(Clock::now() - start);
    if (browser) {
        for (const DrawnResult& drawn : browser->Finish()) {
            const auto resultAt = watch.ResultAt(LabelOf(drawn.words));
            if (!resultAt) {
                std::fprintf(stderr, "the page drew a result the station did not send: %s\n",
                             drawn.words.c_str());
                continue;
            }
            figures.changedUs.push_back(static_cast<double>(drawn.changedAt - *resultAt));
            figures.drawnUs.push_back(static_cast<double>(drawn.drawnAt - *resultAt));
        }
        browser.reset();
        figures.undrawn = kFixtures * kUnitsPerFixture - figures.drawnUs.size();
    }
    ::kill(station, SIGTERM);
    events.stop();
    listener.join();
    Wait(station);
    ::close(out);
    figures.eventUs = watch.Latencies();
    const auto [writing, reset] = watch.Means(kFixtures * kUnitsPerFixture);
    std::printf(
        "station: a unit is written in %.0f ms on average; its tile is ready again %.0f ms "
        "after its result (the unit taken away at once)\n",
        writing, reset);
    std::printf("station: the longest label request took %.0f ms\n", Seconds(longestPost) * 1000);
    std::printf("station: the longest time from a unit plugged in to its write: %.0f ms\n",
                Seconds(longestFind) * 1000);
    std::printf("station: the longest write took %.0f ms\n", Seconds(watch.longestWrite_) * 1000);
    return figures;
}

void PrintLatency(const char* what, const std::vector<double>& us) {
    if (us.empty()) {
        std::printf("result to %s: no result reached it\n", what);
        return;
    }
    std::printf("result to %s: median %.2f ms, p99 %.2f ms (%zu results)\n", what,
                Percentile(us, 0.5) / 1000.0, Percentile(us, 0.99) / 1000.0, us.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool withPage = std::find(args.begin(), args.end(), "--no-page") == args.end();
    if (args.size() > (withPage ? 0u : 1u)) {
        std::fprintf(stderr, "usage: %s [--no-page]\n", argv[0]);
        return 2;
    }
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
    // The browser's own files: chromium takes its crash reports' folder from XDG_CONFIG_HOME,
    // not from HOME or its profile.
    ::setenv("HOME", folder, 1);
    ::setenv("XDG_CONFIG_HOME", folder, 1);
    ::setenv("XDG_CACHE_HOME", folder, 1);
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
    // The station alone, as the figures before the page was measured; then again with the
    // operator's page open, whose browser shares the machine with the station.
    const StationFigures station = RunStation(scratch, false);
    std::printf("fancfg-cli station: %8.0f units per hour (%.2fx of write)\n", station.perHour,
                station.perHour / cli);
    PrintLatency("the page's event stream", station.eventUs);
    if (!withPage) {
        std::printf("result to the drawn tile in chromium: not measured: left out (--no-page)\n");
    } else {
        std::printf("with the operator's page open in chromium:\n");
        const StationFigures paged = RunStation(scratch, true);
        if (!paged.noPage.empty()) {
            std::printf("result to the drawn tile in chromium: not measured: %s\n",
                        paged.noPage.c_str());
        } else {
            std::printf("fancfg-cli station: %8.0f units per hour (%.2fx of write)\n",
                        paged.perHour, paged.perHour / cli);
            PrintLatency("the page's event stream", paged.eventUs);
            PrintLatency("the tile's words in chromium's page", paged.changedUs);
            PrintLatency("the drawn tile in chromium (its first frame after the change)",
                         paged.drawnUs);
            if (paged.undrawn != 0) {
                std::printf("(%zu results the page did not draw)\n", paged.undrawn);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch.folder, ignored);
    return 0;
}
