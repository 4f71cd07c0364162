#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <iostream>
#include <utility>

namespace fancfg::platform {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Explanations carry commands to type ("sudo usermod -aG dialout ..."); a line this many average
// characters long holds one whole, where Qt's narrow default breaks it at a hyphen.
constexpr int kLineCharacters = 72;

// Widens the box's texts so that a command fits on one line, within the screen.
void GiveRoomForCommands(QMessageBox& box) {
    const QFontMetrics metrics(box.font());
    int width = metrics.averageCharWidth() * kLineCharacters;
    const QScreen* screen =
        box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Room for the icon, the margins and the window frame.
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    }
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto* label = box.findChild<QLabel*>(name)) {
            label->setMinimumWidth(width);
        }
    }
}

// While a box is up: the box is the active window with its default button focused, the button a
// screen reader then names (without a window manager nothing else activates it, and the focus
// was told as sitting on a nameless part of the window beneath). When it closes: the keyboard
// focus goes back to the control that had it, which the window beneath does not always get
// back by itself (after a cancelled question no control had it, and Tab showed none).
class BoxFocus final : public QObject {
  public:
    explicit BoxFocus(QMessageBox& box) : box_(box), before_(QApplication::focusWidget()) {
        box_.installEventFilter(this);
    }
    ~BoxFocus() override {
        box_.removeEventFilter(this);
        if (before_ == nullptr || !before_->isVisible() || !before_->isEnabled()) {
            return;
        }
        if (!before_->window()->isActiveWindow()) {
            before_->window()->activateWindow();
        }
        before_->setFocus(Qt::ActiveWindowFocusReason);
    }
    BoxFocus(const BoxFocus&) = delete;
    BoxFocus& operator=(const BoxFocus&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show) {
            box_.activateWindow();
            if (QPushButton* button = box_.defaultButton()) {
                button->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QMessageBox& box_;
    QPointer<QWidget> before_;
};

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
    QMessageBox box(QMessageBox::Question, ToQString(panel_core::kApplicationTitle), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    GiveRoomForCommands(box);
    const BoxFocus focus(box);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxes::SetChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
}

std::size_t MessageBoxes::AskChoice(std::string_view question,
                                    std::span<const std::string_view> choices) {
    const std::string text(question);
    if (choices.empty()) {
        return 0;
    }
    if (observer_) {
        observer_(text);
    }
    if (chooser_) {
        return chooser_(text, std::vector<std::string>(choices.begin(), choices.end()));
    }
    QMessageBox box(QMessageBox::Question, ToQString(panel_core::kApplicationTitle), ToQString(text),
                    QMessageBox::NoButton, owner_);
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The roles keep the buttons in the order given on every desktop's button layout.
        const auto role = i == 0                    ? QMessageBox::AcceptRole
                          : i + 1 == choices.size() ? QMessageBox::RejectRole
                                                    : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(ToQString(choices[i]), role));
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
    GiveRoomForCommands(box);
    {
        const BoxFocus focus(box);
        box.exec();
    }
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen != buttons.end() ? static_cast<std::size_t>(chosen - buttons.begin())
                                   : choices.size() - 1;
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
        QMessageBox box(QMessageBox::Warning, ToQString(panel_core::kApplicationTitle), ToQString(text),
                        QMessageBox::Ok, owner_);
        box.setDefaultButton(QMessageBox::Ok);  // the button the focus is given to
        if (!explanation.empty()) {
            box.setInformativeText(ToQString(explanation));
        }
        GiveRoomForCommands(box);
        const BoxFocus focus(box);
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
