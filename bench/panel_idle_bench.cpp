// Measures the panel's idle CPU with its journal on against the same panel with --journal none:
// the panel connected to the simulated controller, one Get All and one Set All done (so the
// journal's store is open and its thread has worked), then a stretch of wall time with no
// traffic. The journal must add nothing measurable.
// Usage: fancfg-bench-panel-idle [--seconds N]

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/idle_cpu.h"
#include "journal/journal_location.h"
#include "panel/dravix_dlg.h"
#include "panel_core/panel_journal.h"
#include "sim/pty_controller.h"

namespace {

using namespace fancfg;
using Clock = std::chrono::steady_clock;

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// CPU per wall time, in per cent of one core, of a panel left alone for `seconds`; negative when
// the panel could not be brought to its idle state.
double IdlePercent(journal::JournalLocation location, int seconds) {
    sim::PtyController controller;
    panel::PanelOptions options;
    options.serial.portNames.Map("COM1", controller.DevicePath());
    options.journal = std::move(location);
    panel::CDravixDlg dlg(std::move(options));
    dlg.show();
    dlg.Core().OnOpenClose();
    if (!PumpUntil([&] { return dlg.Core().m_portOpen != 0; })) {
        return -1;
    }
    dlg.Core().OnGetAll();
    if (!PumpUntil([&] { return dlg.IsControlEnabled(panel::id::kSetAll); })) {
        return -1;
    }
    dlg.Core().OnSetAll();
    if (!PumpUntil([&] { return dlg.GetText(panel::id::kStatus).starts_with("Set All:"); }) ||
        !dlg.Journal().WaitIdle(std::chrono::seconds(20))) {
        return -1;
    }
    return bench::IdleCpuPercent(seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N]\n", argv[0]);
            return 2;
        }
    }
    std::string folder = (std::filesystem::temp_directory_path() / "fancfg-idle-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string file = folder + "/journal.sqlite3";
    const double off = IdlePercent({journal::StoreKind::None, {}}, seconds);
    const double on = IdlePercent({journal::StoreKind::SqliteFile, file}, seconds);
    std::filesystem::remove_all(folder);
    if (off < 0 || on < 0) {
        std::fprintf(stderr, "the panel did not reach its idle state\n");
        return 1;
    }
    std::printf("panel idle, connected, after Get All and Set All: %d s each\n", seconds);
    std::printf("  --journal none:   %.3f %% of one core\n", off);
    std::printf("  journal (SQLite): %.3f %% of one core\n", on);
    return 0;
}
