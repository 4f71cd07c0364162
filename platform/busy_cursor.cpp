#include "platform/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <thread>

namespace fancfg::platform {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

void QtBusy::BeginWait() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBusy::EndWait() {
    QGuiApplication::restoreOverrideCursor();
}

void QtBusy::Pause(std::chrono::milliseconds duration) {
    BusyPause(duration);
}

void BusyPause(std::chrono::milliseconds duration) {
    const WaitCursor waiting;
    // Deliberately no event processing: work the worker hands over waits until the pause is over.
    std::this_thread::sleep_for(duration);
}

}  // namespace fancfg::platform
