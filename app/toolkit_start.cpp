#include "app/toolkit_start.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace fancfg::app {
namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
};

// A message handler is a plain function, so what it needs lives here; only one guard exists at a
// time (it is used once, around the construction of the application object).
std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

void HoldOrFail(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(
            "fancfg: cannot open the display: the user interface needs a running X11 or "
            "Wayland session\n",
            stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(heldMutex);
    held.push_back({type, text});
}

}  // namespace

ToolkitStartGuard::ToolkitStartGuard() {
    previousHandler = qInstallMessageHandler(HoldOrFail);
}

ToolkitStartGuard::~ToolkitStartGuard() {
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    const QMessageLogContext context;
    for (const auto& message : messages) {
        qt_message_output(message.type, context, message.text);
    }
}

}  // namespace fancfg::app
