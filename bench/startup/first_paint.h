#pragma once
// Shared by the two start-up probes: when the window has painted itself for the first time, the
// probe prints the moment (CLOCK_MONOTONIC, in nanoseconds) and closes the window.

#include <QDialog>

namespace fancfg::bench {

// Watches `window`; on its first paint prints "first-paint <ns>" on standard output, then
// rejects it so that the program ends the way it ends for a user.
void ReportFirstPaintAndClose(QDialog& window);

}  // namespace fancfg::bench
