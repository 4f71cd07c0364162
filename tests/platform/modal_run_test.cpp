// The modal run: Enter never ends it, Escape and the close box do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/platform/recording_dialog.h"
#include "tests/platform/sample_template.h"

namespace fancfg::platform::testing {
namespace {

// Runs the dialog modally, doing `during` once the run has started; a run that outlives a few
// seconds is ended by force and reported.
int RunModal(RecordingDialog& dialog, const std::function<void()>& during, bool& forced) {
    forced = false;
    QTimer::singleShot(0, &dialog, during);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&] {
        forced = true;
        dialog.done(-7);
    });
    watchdog.start(5000);
    return dialog.DoModal();
}

TEST(ModalRun, EnterKeepsTheDialogOpenAndEscapeEndsTheRun) {
    RecordingDialog dialog{kSampleTemplate};
    bool openAfterEnter = false;
    bool forced = false;
    const int result = RunModal(
        dialog,
        [&] {
            // Enter on a button, in the editable list, from the keypad, and on the dialog.
            QTest::keyClick(dialog.Control(kPress), Qt::Key_Return);
            auto* box = qobject_cast<QComboBox*>(dialog.Control(kEditable));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(&dialog, Qt::Key_Return);
            openAfterEnter = dialog.isVisible();
            QTest::keyClick(dialog.Control(kDropList), Qt::Key_Escape);
        },
        forced);
    EXPECT_FALSE(forced);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(dialog.okCount, 4);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(dialog.events.empty());  // Enter clicked no button
    EXPECT_EQ(dialog.initCount, 1);
}

TEST(ModalRun, CloseBoxEndsTheRun) {
    RecordingDialog dialog{kSampleTemplate};
    bool forced = false;
    const int result = RunModal(
        dialog, [&] { dialog.close(); }, forced);
    EXPECT_FALSE(forced);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalRun, StartUpRunsOnceAndFocusesTheFirstTabStop) {
    RecordingDialog dialog{kSampleTemplate};
    EXPECT_EQ(dialog.initCount, 0);
    dialog.show();
    EXPECT_EQ(dialog.initCount, 1);
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.initCount, 1);
    ASSERT_NE(dialog.focusWidget(), nullptr);
    const QWidget* focused = dialog.focusWidget();
    EXPECT_TRUE(focused == dialog.Control(kEditable) ||
                focused->parentWidget() == dialog.Control(kEditable));
}

}  // namespace
}  // namespace fancfg::platform::testing
