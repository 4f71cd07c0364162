#include "platform/message_box.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <iostream>
#include <utility>

namespace fancfg::platform {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MessageBoxes::MessageBoxes(UiInvoker& ui, QWidget* owner) : ui_(ui), owner_(owner) {}

void MessageBoxes::SetPresenter(Presenter presenter) {
    presenter_ = std::move(presenter);
}

void MessageBoxes::SetObserver(Observer observer) {
    observer_ = std::move(observer);
}

void MessageBoxes::ShowMessage(std::string_view text) {
    if (observer_) {
        observer_(text);
    }
    const std::string message(text);
    const auto present = [this, &message] {
        if (presenter_) {
            presenter_(message);
            return;
        }
        QMessageBox box(QMessageBox::Warning, ToQString(kApplicationTitle), ToQString(message),
                        QMessageBox::Ok, owner_);
        box.exec();
    };
    // The user-interface thread shows its own messages even while the panel shuts down (a port
    // that fails to close on the way out still says so).
    if (ui_.IsUiThread()) {
        present();
        return;
    }
    if (!ui_.RunAndWait(present)) {
        // Nobody is left to show it; it must not vanish without a trace.
        std::cerr << message << '\n';
    }
}

}  // namespace fancfg::platform
