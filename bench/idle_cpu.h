#pragma once
// The CPU a Qt program uses while it waits: the event loop runs for a stretch of wall time and the
// process's CPU time over it is given in per cent of one core.

#include <time.h>

#include <QApplication>
#include <QTimer>
#include <chrono>

namespace fancfg::bench {

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double IdleCpuPercent(int seconds) {
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    QTimer::singleShot(seconds * 1000, [] { QApplication::quit(); });
    QApplication::exec();
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    return (CpuSeconds() - cpu) / wallSeconds * 100.0;
}

}  // namespace fancfg::bench
