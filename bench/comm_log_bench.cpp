// Measures the communication log:
//   entry   cost of recording one frame or read with the Communication Log window open and the
//           log file on: putting it into words, keeping it, writing its line (on the thread that
//           records it; target: under 50 us at the median), and the window's share of taking it
//           in on the user-interface thread;
//   memory  resident size while 1,000,000 entries are offered to a record that keeps 100,000,
//           with the window open (it must stop growing once the record is full);
//   idle    CPU used over a stretch of wall time with the window open and no traffic, against
//           the same stretch with the window closed (no measurable change).
// Usage: fancfg-bench-comm-log [entry] [memory] [idle] [--seconds N]

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/idle_cpu.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "comm_log/serial_recorder.h"
#include "panel/comm_log_model.h"
#include "panel/comm_log_window.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/ui_invoker.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"

namespace {

using namespace fancfg;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// What a session sends and hears: a set, a verify and its reply, Get All and its reply.
struct Traffic {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<serial::LinkEventKind> kinds;

    Traffic() {
        const auto add = [this](serial::LinkEventKind kind, std::vector<std::uint8_t> bytes) {
            kinds.push_back(kind);
            frames.push_back(std::move(bytes));
        };
        const auto frame = [](std::uint8_t code, std::uint8_t value) {
            const auto f = protocol::CommandFrame::Short(5, code, value);
            return std::vector<std::uint8_t>(f.bytes().begin(), f.bytes().end());
        };
        add(serial::LinkEventKind::Written, frame(protocol::CMD_SET_IGNITION_INPUT, 1));
        add(serial::LinkEventKind::Written, frame(protocol::CMD_GET_IGNITION_INPUT, 0));
        add(serial::LinkEventKind::Read, {0x3C, 0x05, 0x01, 0x0F, 0x35, 0x01, 0x79});
        add(serial::LinkEventKind::Written, frame(protocol::CMD_GET_ALL, 0));
        std::vector<std::uint8_t> all{0x3C, 0x05, 0x12, 0x0F, 0x43, 0, 0, 0,    100,  160,  0,   1,
                                      1,    0,    1,    0,    2,    1, 0, 0x11, 0x22, 0x33, 0x44};
        all.push_back(0);
        add(serial::LinkEventKind::Read, all);
    }
    serial::LinkEvent Event(std::size_t i) const {
        const std::size_t k = i % frames.size();
        return {kinds[k], "COM1", frames[k], {}};
    }
};

class NoFileDialogs : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void RunEntry() {
    const auto path = std::filesystem::temp_directory_path() / "fancfg-bench-comm.log";
    std::filesystem::remove(path);
    std::string error;
    auto file = comm_log::LogFile::Open(path.string(), error);
    if (!file) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    comm_log::CommLog log;
    auto following = file->Follow(log);
    comm_log::SerialRecorder recorder(log);
    NoFileDialogs dialogs;
    platform::UiInvoker ui;
    platform::MessageBoxes messages(ui, nullptr);
    panel::CommLogWindow window(log, ui, dialogs, messages);
    window.show();

    const Traffic traffic;
    constexpr std::size_t kEntries = 50'000;
    constexpr std::size_t kBatch = 20;  // entries between two turns of the event loop
    std::vector<double> costs;
    costs.reserve(kEntries);
    double windowMicros = 0;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const auto start = Clock::now();
        recorder.OnLinkEvent(traffic.Event(i));
        costs.push_back(Micros(Clock::now() - start).count());
        if (i % kBatch == kBatch - 1) {
            const auto before = Clock::now();
            QApplication::processEvents();
            windowMicros += Micros(Clock::now() - before).count();
        }
    }
    std::printf("entry: %zu entries recorded with the window open and the file on\n", kEntries);
    std::printf(
        "  recording (worker thread): median %.1f us, 99th percentile %.1f us, max %.1f us\n",
        Percentile(costs, 0.5), Percentile(costs, 0.99), Percentile(costs, 1.0));
    // Each turn of the event loop takes in the batch and repaints the window, as the screen
    // would at most once a frame; the line brings a few entries a second.
    std::printf("  window taking in a batch of %zu and repainting (ui thread): %.1f ms per batch\n",
                kBatch, windowMicros / 1000.0 / static_cast<double>(kEntries / kBatch));
    const auto flushStart = Clock::now();
    const bool flushed = file->WaitWritten(std::chrono::seconds(30));
    std::printf("  log file writer (own thread) done %.1f ms after the last entry%s\n",
                Micros(Clock::now() - flushStart).count() / 1000.0, flushed ? "" : " (not done)");
    std::printf("  rows shown %d, file size %ju bytes, lines dropped %ju\n", window.Model().rowCount(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)),
                static_cast<std::uintmax_t>(file->DroppedLines()));
    std::filesystem::remove(path);
}

void RunMemory() {
    comm_log::CommLog log;
    comm_log::SerialRecorder recorder(log);
    NoFileDialogs dialogs;
    platform::UiInvoker ui;
    platform::MessageBoxes messages(ui, nullptr);
    panel::CommLogWindow window(log, ui, dialogs, messages);
    window.show();
    const Traffic traffic;
    const long start = ResidentKiB();
    std::printf("memory: resident %ld KiB before\n", start);
    for (std::size_t i = 1; i <= 1'000'000; ++i) {
        recorder.OnLinkEvent(traffic.Event(i));
        if (i % 1000 == 0) {
            QApplication::processEvents();
        }
        if (i % 100'000 == 0) {
            std::printf("  %7zu offered: kept %zu, dropped %ju, rows %d, resident %ld KiB (+%ld)\n",
                        i, log.Size(), static_cast<std::uintmax_t>(log.Dropped()),
                        window.Model().rowCount(), ResidentKiB(), ResidentKiB() - start);
        }
    }
}

void RunIdle(int seconds) {
    comm_log::CommLog log;
    comm_log::SerialRecorder recorder(log);
    const Traffic traffic;
    for (std::size_t i = 0; i < 10'000; ++i) {
        recorder.OnLinkEvent(traffic.Event(i));
    }
    NoFileDialogs dialogs;
    const auto measure = [seconds] { return bench::IdleCpuPercent(seconds); };
    const double closed = measure();
    platform::UiInvoker ui;
    platform::MessageBoxes messages(ui, nullptr);
    panel::CommLogWindow window(log, ui, dialogs, messages);
    window.show();
    QApplication::processEvents();
    const double open = measure();
    std::printf("idle: %d s each, 10,000 entries kept, no traffic\n", seconds);
    std::printf("  window closed: %.3f %% of one core\n", closed);
    std::printf("  window open:   %.3f %% of one core\n", open);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    bool entry = false;
    bool memory = false;
    bool idle = false;
    int seconds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "entry") == 0) {
            entry = true;
        } else if (std::strcmp(argv[i], "memory") == 0) {
            memory = true;
        } else if (std::strcmp(argv[i], "idle") == 0) {
            idle = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [entry] [memory] [idle] [--seconds N]\n", argv[0]);
            return 2;
        }
    }
    if (!entry && !memory && !idle) {
        entry = memory = idle = true;
    }
    if (entry) {
        RunEntry();
    }
    if (memory) {
        RunMemory();
    }
    if (idle) {
        RunIdle(seconds);
    }
    return 0;
}
