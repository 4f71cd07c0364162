// What the platform adds for working by keyboard: the focus frame, button shortcuts, and the
// yes-or-no question whose default is No.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/button_shortcut.h"
#include "platform/focus_frame.h"
#include "platform/message_box.h"
#include "platform/ui_invoker.h"
#include "tests/platform/recording_dialog.h"
#include "tests/platform/sample_template.h"

namespace fancfg::platform::testing {
namespace {

class KeyboardAids : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    RecordingDialog dialog{kSampleTemplate};
};

TEST_F(KeyboardAids, FocusFrameIsDrawnAroundTheFocusedControlAndFollowsIt) {
    FocusFrame& frame = FocusFrame::Attach(dialog);
    EXPECT_EQ(FocusFrame::Of(dialog), &frame);
    QWidget* press = dialog.Control(kPress);
    press->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(frame.Target(), press);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(frame.geometry(), press->geometry().adjusted(-2, -2, 2, 2));

    // Plain to see: the frame's line is the highlight colour, unlike the window behind it.
    const QImage image = dialog.grab().toImage();
    const QColor line = image.pixelColor(frame.geometry().topLeft() + QPoint(0, 5));
    const QColor highlight = dialog.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(line, highlight);
    EXPECT_NE(highlight, dialog.palette().color(QPalette::Window));

    // The edit field of an editable list belongs to the list.
    QWidget* editable = dialog.Control(kEditable);
    editable->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(frame.Target(), editable);
    EXPECT_EQ(frame.geometry(), editable->geometry().adjusted(-2, -2, 2, 2));

    // It moves with its control when the window widens.
    QWidget* slider = dialog.Control(kSlider);
    slider->setFocus(Qt::TabFocusReason);
    dialog.resize(dialog.width() + 120, dialog.height());
    EXPECT_EQ(frame.geometry(), slider->geometry().adjusted(-2, -2, 2, 2));

    // Gone with the focus.
    slider->clearFocus();
    EXPECT_EQ(frame.Target(), nullptr);
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(KeyboardAids, ButtonShortcutClicksOnlyWhileTheButtonIsEnabledAndShown) {
    auto* press = qobject_cast<QAbstractButton*>(dialog.Control(kPress));
    ASSERT_NE(press, nullptr);
    const QString caption = press->text();
    AddButtonShortcut(*press, QKeySequence(Qt::Key_F5));
    EXPECT_EQ(press->text(), caption);

    const auto clicks = [&] {
        int count = 0;
        for (const auto& e : dialog.events) {
            count += e.id == kPress && e.event == panel_core::ControlEvent::Clicked ? 1 : 0;
        }
        return count;
    };
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(clicks(), 1);
    press->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_F5);
    press->setEnabled(true);
    press->hide();
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(clicks(), 1);
    press->show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(clicks(), 2);
}

// The real box, answered by a key or a click once it is up.
bool AnswerWith(const std::function<void(QMessageBox&)>& answer) {
    UiInvoker ui;
    MessageBoxes questions(ui, nullptr);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Quit anyway?");
        EXPECT_EQ(box->windowTitle(), "Morvane Fan Configuration Utility");
        answer(*box);
    });
    return questions.AskYesNo("Quit anyway?");
}

TEST(Question, NoIsTheDefaultAnswer) {
    EXPECT_FALSE(AnswerWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }));
    EXPECT_FALSE(AnswerWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
    EXPECT_TRUE(AnswerWith([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }));
}

}  // namespace
}  // namespace fancfg::platform::testing
