// Measures the serial transport on a pseudo-terminal:
//   idle     CPU used by a client over a stretch of wall time, with the port closed and with the
//            port open but no traffic (target: under 0.2 % of one core each);
//   latency  time from the end of a read to the bytes of a write requested during it arriving
//            at the far end of the line (target: under 2 ms).
// Usage: fancfg-bench-serial [idle] [latency] [--seconds N] [--samples N]

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "serial/line_control.h"
#include "serial/serial_client.h"
#include "serial/serial_port.h"
#include "serial/thread_priority.h"
#include "tests/serial/pty_pair.h"

namespace {

using namespace std::chrono_literals;
using fancfg::serial::CSerialIO;
using fancfg::serial::SerialClientOptions;
using fancfg::serial::SerialPort;
using fancfg::serial::testing::PtyPair;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Raises nothing visible; lets the bench wait until the port has opened.
class BenchClient final : public CSerialIO {
  public:
    using CSerialIO::CSerialIO;
    ~BenchClient() override { StopWorker(); }

    bool WaitOpened(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return opened_; });
    }

  protected:
    void OnPortOpened(int opened) override {
        {
            std::lock_guard lock(mutex_);
            opened_ = opened == 1;
        }
        changed_.notify_all();
    }
    void OnPortClosed(int) override {}
    void OnDataReceived(const char*, unsigned long) override {
        lastReadEnd_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    }
    void OnDataWritten(int) override {}

  public:
    // When the worker last saw a read end with data.
    Clock::time_point LastReadEnd() const {
        return Clock::time_point(Clock::duration(lastReadEnd_.load(std::memory_order_acquire)));
    }

  private:
    std::atomic<Clock::rep> lastReadEnd_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
};

// The real line control, noting on the worker when a frame has been written and drained (RTS
// down): the transport's own part of the latency, without the kernel's hand-over of
// pseudo-terminal bytes.
struct WriteMoments {
    std::atomic<Clock::rep> done{0};
};

class TimingLineControl final : public fancfg::serial::LineControl {
  public:
    TimingLineControl(int fd, WriteMoments& moments)
        : real_(fancfg::serial::MakeTtyLineControl(fd)), moments_(moments) {}
    bool TryEnableRs485() override { return false; }  // so that every write shows its RTS steps
    void SetRts(bool high) override {
        real_->SetRts(high);
        if (!high) {
            moments_.done.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        }
    }
    void Drain() override { real_->Drain(); }
    void Restore() override { real_->Restore(); }

  private:
    std::unique_ptr<fancfg::serial::LineControl> real_;
    WriteMoments& moments_;
};

Clock::time_point At(const std::atomic<Clock::rep>& moment) {
    return Clock::time_point(Clock::duration(moment.load(std::memory_order_acquire)));
}

double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Share of one core that the process used while the calling thread slept for the given time.
double CpuShareWhileIdle(std::chrono::seconds duration) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(duration);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    return 100.0 * cpu / wall;
}

void Verdict(const char* what, double value, double target, const char* unit) {
    std::printf("  %-44s %10.4f %s   (target < %g %s: %s)\n", what, value, unit, target, unit,
                value < target ? "met" : "MISSED");
}

bool RunIdle(std::chrono::seconds duration) {
    std::printf("idle CPU over %lld s each\n", static_cast<long long>(duration.count()));
    SerialPort port;
    SerialClientOptions options;
    options.port = &port;
    BenchClient client(std::move(options));
    const double closed = CpuShareWhileIdle(duration);
    Verdict("port closed, no request", closed, 0.2, "% of a core");

    PtyPair pty;
    client.RequestOpen(pty.SlavePath());
    if (!client.WaitOpened(5s)) {
        std::printf("  could not open %s\n", pty.SlavePath().c_str());
        return false;
    }
    const double open = CpuShareWhileIdle(duration);
    Verdict("port open on a pty, no traffic", open, 0.2, "% of a core");
    return closed < 0.2 && open < 0.2;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

bool RunLatency(int samples) {
    std::printf("write latency after the read window, %d samples, real 902 ms window\n", samples);
    WriteMoments moments;
    SerialPort port(
        [&moments](int fd) { return std::make_unique<TimingLineControl>(fd, moments); });
    SerialClientOptions options;
    options.port = &port;
    BenchClient client(std::move(options));
    PtyPair pty;
    client.RequestOpen(pty.SlavePath());
    if (!client.WaitOpened(5s)) {
        std::printf("  could not open %s\n", pty.SlavePath().c_str());
        return false;
    }
    const std::vector<std::uint8_t> frame{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x08, 0x00, 0xA4};
    // 300 bytes end the read in progress at a moment the bench knows.
    const std::vector<std::uint8_t> fullRead(SerialPort::kReadCapacity, 0x55);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pauseMs(5, 150);

    std::vector<double> overheads;
    std::vector<double> toWorker;
    std::vector<double> fromWorker;
    std::vector<double> ownPath;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));  // inside a read
        client.RequestWrite(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random) / 10 + 1));
        const auto readEnds = Clock::now();
        pty.Write(fullRead);
        const auto got = pty.Read(frame.size(), 3s);
        const auto arrived = Clock::now();
        if (got != frame) {
            std::printf("  sample %d: the frame did not arrive\n", i);
            return false;
        }
        const auto workerSawIt = client.LastReadEnd();
        overheads.push_back(Micros(arrived - readEnds).count() / 1000.0);
        toWorker.push_back(Micros(workerSawIt - readEnds).count() / 1000.0);
        fromWorker.push_back(Micros(arrived - workerSawIt).count() / 1000.0);
        ownPath.push_back(Micros(At(moments.done) - workerSawIt).count() / 1000.0);
    }
    const double median = Percentile(overheads, 0.5);
    const double p90 = Percentile(overheads, 0.9);
    const double p99 = Percentile(overheads, 0.99);
    const double worst = *std::max_element(overheads.begin(), overheads.end());
    std::printf(
        "  overhead on top of the read window: median %.3f ms, p90 %.3f ms, p99 %.3f ms, "
        "max %.3f ms\n",
        median, p90, p99, worst);
    std::printf("    of which bytes to the worker:  median %.3f ms, p99 %.3f ms\n",
                Percentile(toWorker, 0.5), Percentile(toWorker, 0.99));
    std::printf("    of which worker to far end:    median %.3f ms, p99 %.3f ms\n",
                Percentile(fromWorker, 0.5), Percentile(fromWorker, 0.99));
    std::printf(
        "    transport's own path, read end to frame sent and drained: median %.3f ms, "
        "p99 %.3f ms, max %.3f ms\n",
        Percentile(ownPath, 0.5), Percentile(ownPath, 0.99),
        *std::max_element(ownPath.begin(), ownPath.end()));
    Verdict("median overhead", median, 2.0, "ms");
    Verdict("p99 overhead", p99, 2.0, "ms");
    return median < 2.0 && p99 < 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    bool idle = false;
    bool latency = false;
    long seconds = 10;
    long samples = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "idle") {
            idle = true;
        } else if (arg == "latency") {
            latency = true;
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--samples" && i + 1 < argc) {
            samples = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr,
                         "usage: %s [idle] [latency] [--seconds N (10)] [--samples N (200)]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!idle && !latency) {
        idle = latency = true;
    }
    if (seconds < 1 || samples < 1) {
        std::fprintf(stderr, "--seconds and --samples must be positive\n");
        return 2;
    }
    // The far end of the line is this thread: let it wake as promptly as the worker does, so that
    // its own scheduling delay does not count against the transport.
    fancfg::serial::RaiseCurrentThreadPriority();
    std::array<double, 3> load{};
    if (::getloadavg(load.data(), 3) == 3) {
        std::printf("load average %.2f %.2f %.2f on %u cores\n", load[0], load[1], load[2],
                    std::thread::hardware_concurrency());
    }
    bool met = true;
    if (idle) {
        met = RunIdle(std::chrono::seconds(seconds)) && met;
    }
    if (latency) {
        met = RunLatency(static_cast<int>(samples)) && met;
    }
    return met ? 0 : 1;
}
