/*
 * Runs the given work from a Qt timer, once per Start; starting again while it is pending begins
 * the wait anew, and Stop cancels it.
 */
#include "platform/qt_timer.h"

#include <utility>

namespace fancfg::platform {

QtOneShotTimer::QtOneShotTimer(std::function<void()> work) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [work = std::move(work)] { work(); });
}

void QtOneShotTimer::Start(std::chrono::milliseconds after) {
    timer_.start(after);
}

void QtOneShotTimer::Stop() {
    timer_.stop();
}

std::unique_ptr<panel_core::OneShotTimer> MakeQtOneShotTimer(std::function<void()> work) {
    return std::make_unique<QtOneShotTimer>(std::move(work));
}

}  // namespace fancfg::platform
