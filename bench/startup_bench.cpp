// Start-up of the utility beside two yardsticks, in the same run: a minimal Qt 6 dialog, and the
// panel's 122 controls as plain Qt widgets at their places with no logic (what Qt itself costs
// to show this window). Each probe is started as a new process, in turn (interleaved, so that a
// busy moment of the machine hits all alike), and timed from its start until it has painted its
// window, and until it has ended. Prints the medians and the ratios of the utility's to each
// yardstick's.
//
// With --instructions, each probe runs once under callgrind instead, and the instructions every
// thread carried out up to the first paint are counted: a figure that a busy machine does not
// change (valgrind must be installed; the probes are built with its header when it is there).
//
//   fancfg-bench-startup [RUNS]      (RUNS of each probe, default 21; one warm-up each first)
//   fancfg-bench-startup --instructions

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

struct Timing {
    double firstPaintMs;
    double totalMs;
};

// Runs argv (argv[0] a path) and waits for it; its exit status, or nothing when it could not be
// started or did not exit.
std::optional<int> RunAndWait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

// The instructions a probe carried out up to its first paint, counted by callgrind: the probe
// dumps the count at that moment into the first numbered file.
std::optional<long long> CountInstructions(const std::filesystem::path& probe,
                                           const std::filesystem::path& workDir) {
    const auto out = workDir / (probe.filename().string() + ".callgrind");
    const auto status = RunAndWait(
        {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.string(), probe.string()});
    if (!status || *status != 0) {
        return std::nullopt;
    }
    std::ifstream dump(out.string() + ".1");
    constexpr std::string_view kTotals = "totals: ";
    for (std::string line; std::getline(dump, line);) {
        if (line.starts_with(kTotals)) {
            return std::stoll(line.substr(kTotals.size()));
        }
    }
    return std::nullopt;
}

int ReportInstructions(const std::filesystem::path& here) {
    char pattern[] = "/tmp/fancfg-bench-startup-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("fancfg-bench-startup: temporary directory");
        return 1;
    }
    const std::filesystem::path workDir(pattern);
    const auto minimal = CountInstructions(here / "fancfg-bench-startup-minimal", workDir);
    const auto plain = CountInstructions(here / "fancfg-bench-startup-template", workDir);
    const auto panel = CountInstructions(here / "fancfg-bench-startup-panel", workDir);
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
    if (!minimal || !plain || !panel) {
        std::fputs(
            "fancfg-bench-startup: no count: is valgrind installed, and were the probes built "
            "with its header?\n",
            stderr);
        return 1;
    }
    std::printf("instructions up to the first paint (callgrind, every thread)\n");
    std::printf("%-24s %16lld\n", "minimal Qt dialog", *minimal);
    std::printf("%-24s %16lld\n", "122 plain Qt widgets", *plain);
    std::printf("%-24s %16lld\n", "fancfg panel", *panel);
    std::printf("ratio panel/minimal      %15.2fx\n",
                static_cast<double>(*panel) / static_cast<double>(*minimal));
    std::printf("ratio panel/plain        %15.2fx\n",
                static_cast<double>(*panel) / static_cast<double>(*plain));
    return 0;
}

// Runs one probe; nothing when it failed or did not report its first paint.
std::optional<Timing> RunProbe(const std::filesystem::path& probe) {
    int out[2];
    if (::pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = probe.string();
    char* argv[] = {path.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = Clock::now();
    const auto at = output.find("first-paint ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
        return std::nullopt;
    }
    const Clock::time_point painted{
        std::chrono::nanoseconds(std::strtoll(output.c_str() + at + 12, nullptr, 10))};
    return Timing{Ms(painted - start).count(), Ms(end - start).count()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    const char* name;
    std::filesystem::path probe;
    std::vector<double> firstPaint;
    std::vector<double> total;
};

}  // namespace

int main(int argc, char** argv) {
    const auto here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (argc > 1 && std::string_view(argv[1]) == "--instructions") {
        return ReportInstructions(here);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<Series> series{
        {"minimal Qt dialog", here / "fancfg-bench-startup-minimal", {}, {}},
        {"122 plain Qt widgets", here / "fancfg-bench-startup-template", {}, {}},
        {"fancfg panel", here / "fancfg-bench-startup-panel", {}, {}},
    };
    const Series& minimal = series[0];
    const Series& plain = series[1];
    const Series& panel = series[2];
    for (auto& s : series) {
        if (!RunProbe(s.probe)) {  // warm-up: libraries into the page cache
            std::fprintf(stderr, "fancfg-bench-startup: %s did not run\n", s.probe.c_str());
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first, so neither always follows the other.
        for (std::size_t k = 0; k < series.size(); ++k) {
            Series& s = series[(k + static_cast<std::size_t>(run)) % series.size()];
            const auto timing = RunProbe(s.probe);
            if (!timing) {
                std::fprintf(stderr, "fancfg-bench-startup: %s failed\n", s.probe.c_str());
                return 1;
            }
            s.firstPaint.push_back(timing->firstPaintMs);
            s.total.push_back(timing->totalMs);
        }
    }
    std::printf("%d runs each, interleaved; medians\n", runs);
    std::printf("%-24s %16s %16s\n", "", "first paint ms", "start-to-end ms");
    for (const auto& s : series) {
        std::printf("%-24s %16.1f %16.1f\n", s.name, Median(s.firstPaint), Median(s.total));
    }
    std::printf("ratio panel/minimal      %15.2fx %15.2fx\n",
                Median(panel.firstPaint) / Median(minimal.firstPaint),
                Median(panel.total) / Median(minimal.total));
    std::printf("ratio panel/plain        %15.2fx %15.2fx\n",
                Median(panel.firstPaint) / Median(plain.firstPaint),
                Median(panel.total) / Median(plain.total));
    return 0;
}
