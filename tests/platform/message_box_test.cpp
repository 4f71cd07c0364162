// Message boxes: one OK button, the application's title, and shown by the user-interface thread
// while a worker that asked for one waits.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "port_diagnosis/link_failure_message.h"

namespace fancfg::platform {
namespace {

// Checks message boxes along two routes. Where order, threads or shutdown matter, a presenter set
// by the test takes the text in place of a real box. Elsewhere a real QMessageBox opens and a
// timer callback answers it; the timer has to be started before the box is asked for, because the
// asking call returns only once the box is closed. Messages from a worker are shown by the test's
// own thread, which must keep handling events while the worker waits.
TEST(MessageBoxes, WorkerMessagesAreShownInOrderByTheUserInterfaceThreadWhileTheWorkerWaits) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    const auto uiThread = std::this_thread::get_id();
    std::vector<std::string> shown;  // user-interface thread only
    bool allOnUiThread = true;
    boxes.SetPresenter([&](const std::string& text) {
        // Once one call has come from another thread this stays false, whatever later calls do.
        allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
        shown.push_back(text);
    });
    boxes.ShowMessage("first");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        boxes.ShowMessage(port_diagnosis::kMsgGetConfigurationFailed);
        boxes.ShowMessage(port_diagnosis::kMsgCloseFailed);
        done = true;
    });
    // Handles events while it waits, which lets the worker's messages be shown. Joining the worker
    // straight away would block the very thread it is waiting for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(allOnUiThread);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "Get configuration port has problem.",
                                               "Port Closing Failed."}));
}

TEST(MessageBoxes, RealBoxHasTheApplicationTitleAndOneOkButton) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool found = false;
    // Queued now, but run by the event loop of the box that ShowMessage opens below.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        found = true;
        // Title, text and buttons are copied out while the box is up, since it is dismissed before
        // they are compared.
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    boxes.ShowMessage("COM3 open failed");  // returns once the box is dismissed
    // Without a box the copied values would still be empty, so comparing them would say nothing.
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Morvane Fan Configuration Utility");
    EXPECT_EQ(text, "COM3 open failed");
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(MessageBoxes, AnExplanationGoesUnderTheMessageWhichStaysTheMainText) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    QString text;
    QString informative;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            informative = box->informativeText();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    // Returns once the box is dismissed.
    boxes.ShowExplainedMessage(port_diagnosis::kMsgGetConfigurationFailed,
                               "There is no device /dev/ttyUSB0.\nPlug it in.");
    EXPECT_EQ(text, "Get configuration port has problem.");
    EXPECT_EQ(informative, "There is no device /dev/ttyUSB0.\nPlug it in.");
}

// Whether `part` of the label's text falls on one line at the width the label has.
bool OnOneLine(const QLabel& label, const QString& part) {
    // A line break of the text is a line separator to the layout.
    QString text = label.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // One character replaced another, so positions in this text match those in the label. A part
    // that is absent counts as not on one line.
    const auto start = text.indexOf(part);
    if (start < 0) {
        return false;
    }
    // Repeats the label's layout with its own font, word wrap and width, since a QLabel does not
    // tell where its lines break.
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // An invalid line marks the end of the text. Each line needs its width before the next is
    // created, because the width decides where the next one starts.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
    }
    layout.endLayout();
    // Compares the lines of the first and last characters, hence the -1: a part of 31 characters
    // starting at 100 is looked up at 100 and 130. The part must not be empty.
    return layout.lineForTextPosition(static_cast<int>(start)).lineNumber() ==
           layout.lineForTextPosition(static_cast<int>(start + part.size() - 1)).lineNumber();
}

TEST(MessageBoxes, ACommandInAnExplanationFitsOnOneLine) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    const QString command = "sudo usermod -aG dialout nobody";
    bool oneLine = false;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The informative label is reached by the object name Qt gives it; if it is not found,
            // oneLine stays false and the test fails.
            const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            // Measured while the box is shown, when the label has its final width.
            oneLine = label != nullptr && OnOneLine(*label, command);

            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    boxes.ShowExplainedMessage(
        port_diagnosis::kMsgGetConfigurationFailed,
        "Permission denied: /dev/ttyUSB0 belongs to the group dialout, and you (nobody) are not "
        "in it.\nJoin the group with: sudo usermod -aG dialout nobody then log out and log in "
        "again.");
    EXPECT_TRUE(oneLine);
}

// A question with buttons of its own, answered once the real box is up.
std::size_t ChooseWith(const std::function<void(QMessageBox&)>& answer,
                       std::vector<QString>* captions = nullptr) {
    UiInvoker ui;
    MessageBoxes questions(ui, nullptr);
    constexpr std::array<std::string_view, 3> choices{"Switch Off and Quit", "Quit and Leave On",
                                                      "Cancel"};
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Leaves only this callback, not ChooseWith, since an assertion returns from the function
        // it stands in.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Morvane Fan Configuration Utility");
        EXPECT_EQ(box->text(), "The aux relay is on. Switch it off before quitting?");
        if (captions != nullptr) {
            for (auto* button : box->buttons()) {
                captions->push_back(button->text());
            }
        }
        // The answer has to close the box, or AskChoice below would not return.
        answer(*box);
    });
    // The result is the position in choices of the button taken, so "Quit and Leave On" gives 1.
    return questions.AskChoice("The aux relay is on. Switch it off before quitting?", choices);
}

// The caption must match exactly; a shortcut's ampersand would count as part of it. The result is
// null if no button matches, and the caller clicks it unchecked, so the caption has to be one of
// the choices.
QAbstractButton* ButtonCaptioned(QMessageBox& box, const QString& caption) {
    for (auto* button : box.buttons()) {
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

TEST(Choice, TheFirstIsTheDefaultAndEscapeTakesTheLast) {
    std::vector<QString> captions;
    EXPECT_EQ(
        ChooseWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, &captions), 0U);
    // Three captions for three choices: the box adds no button of its own.
    EXPECT_EQ(captions.size(), 3U);
    EXPECT_EQ(ChooseWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), 2U);
    EXPECT_EQ(
        ChooseWith([](QMessageBox& box) { ButtonCaptioned(box, "Quit and Leave On")->click(); }),
        1U);
    // Closing the box counts as the last choice, just as Escape does: index 2 of three.
    EXPECT_EQ(ChooseWith([](QMessageBox& box) { box.close(); }), 2U) << "the close box";
}

// Each kind of box, asked of the boxes of a window.
struct BoxKind {
    const char* name;
    // Answers are dropped; only the focus matters in this test.
    std::function<void(MessageBoxes&)> ask;
};

TEST(MessageBoxes, EveryBoxFocusesItsDefaultButtonAndGivesTheFocusBackWhenItCloses) {
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("First"), &window);
    auto* second = new QPushButton(QStringLiteral("Second"), &window);
    // Placed below the first button, with a gap of 4 pixels, so that the two do not overlap.
    second->move(0, first->sizeHint().height() + 4);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    UiInvoker ui;
    MessageBoxes boxes(ui, &window);
    constexpr std::array<std::string_view, 2> choices{"Go On", "Cancel"};
    const std::array kinds{
        BoxKind{"message", [](MessageBoxes& b) { b.ShowMessage("COM3 open failed"); }},
        BoxKind{"yes/no", [](MessageBoxes& b) { b.AskYesNo("Load the file anyway?"); }},
        BoxKind{"choice", [&](MessageBoxes& b) { b.AskChoice("Go on?", choices); }},
    };
    for (const BoxKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The second button is used so that the focus coming back to it cannot be mistaken for a
        // window simply focusing its first control.
        second->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }, 5000));
        QWidget* focusedInBox = nullptr;
        QPushButton* defaultInBox = nullptr;
        // Set anew for each kind of box, so that a slow one does not use up the time of the next.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A repeating timer, because a box can be the active modal widget before it has the focus;
        // the callback looks every 10 ms until both hold.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            const bool late = std::chrono::steady_clock::now() > deadline;
            // The focus widget is tested for null before its window is asked for. Past the
            // deadline the focus no longer matters: the box is closed anyway, so that a box
            // without focus fails the checks instead of hanging the test.
            if (box == nullptr || (!late && QApplication::focusWidget() == nullptr) ||
                (!late && QApplication::focusWidget()->window() != box)) {
                return;  // not up yet
            }
            answer.stop();
            // Both pointers are only compared after the box has closed, not followed, so it does
            // not matter whether the buttons still exist.
            focusedInBox = QApplication::focusWidget();
            defaultInBox = box->defaultButton();
            box->reject();  // as Escape or the close box
        });
        answer.start(10);
        kind.ask(boxes);
        EXPECT_NE(focusedInBox, nullptr);
        EXPECT_EQ(focusedInBox, defaultInBox) << "the default button has the focus";
        // The window gets the focus back through events that may arrive after the box has closed,
        // hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }, 5000))
            << "the focus is back where it was";
    }
}

TEST(MessageBoxes, WorkerIsNotHeldOnceTheUserInterfaceIsShutDown) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    int shown = 0;
    boxes.SetPresenter([&](const std::string&) { ++shown; });
    // Comes before the worker starts, so its message already meets an interface that has been shut
    // down.
    ui.Shutdown();
    std::thread worker([&] { boxes.ShowMessage("Port Closing Failed."); });
    worker.join();  // would hang if the worker waited for a box nobody shows
    // Would run a box that was merely queued, so a count of 0 shows that the message was dropped
    // and not just delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    // A call from the user-interface thread has nobody to wait for, so it must reach the presenter
    // even after Shutdown.
    boxes.ShowMessage("on the user-interface thread it is still shown");
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace fancfg::platform
