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

void MessageBoxes::SetAsker(Asker asker) {
    asker_ = std::move(asker);
}

bool MessageBoxes::AskYesNo(std::string_view question) {
    const std::string text(question);
    if (observer_) {
        observer_(text);
    }
    if (asker_) {
        return asker_(text);
    }
    QMessageBox box(QMessageBox::Question, ToQString(kApplicationTitle), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxes::ShowMessage(std::string_view text) {
    Show(std::string(text), {});
}

void MessageBoxes::ShowExplainedMessage(std::string_view text, std::string_view explanation) {
    Show(std::string(text), std::string(explanation));
}

void MessageBoxes::Show(const std::string& text, const std::string& explanation) {
    const std::string message = explanation.empty() ? text : text + "\n" + explanation;
    if (observer_) {
        observer_(message);
    }
    const auto present = [&] {
        if (presenter_) {
            presenter_(message);
            return;
        }
        QMessageBox box(QMessageBox::Warning, ToQString(kApplicationTitle), ToQString(text),
                        QMessageBox::Ok, owner_);
        if (!explanation.empty()) {
            box.setInformativeText(ToQString(explanation));
        }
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
