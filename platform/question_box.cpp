/*
 * Puts a yes-or-no question to the user, through the presenter when one is set and otherwise
 * through a modal message box that belongs to the owner widget.
 */
#include "platform/question_box.h"

#include <QMessageBox>
#include <QString>
#include <utility>

#include "platform/message_box.h"

namespace fancfg::platform {

Questions::Questions(QWidget* owner) : owner_(owner) {}

void Questions::SetPresenter(Presenter presenter) {
    presenter_ = std::move(presenter);
}

bool Questions::AskYesNo(std::string_view text) {
    const std::string question(text);
    if (presenter_) {
        return presenter_(question);
    }
    QMessageBox box(
        QMessageBox::Question,
        QString::fromUtf8(kApplicationTitle.data(), qsizetype(kApplicationTitle.size())),
        QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Only a press of Yes yields true; closing the window counts as No.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace fancfg::platform
