// Message boxes: one OK button, the application's title, and shown by the user-interface thread
// while a worker that asked for one waits.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace fancfg::platform {
namespace {

TEST(MessageBoxes, WorkerMessagesAreShownInOrderByTheUserInterfaceThreadWhileTheWorkerWaits) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    const auto uiThread = std::this_thread::get_id();
    std::vector<std::string> shown;  // user-interface thread only
    bool allOnUiThread = true;
    boxes.SetPresenter([&](const std::string& text) {
        allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
        shown.push_back(text);
    });
    boxes.ShowMessage("first");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        boxes.ShowMessage(serial::kMsgGetConfigurationFailed);
        boxes.ShowMessage(serial::kMsgCloseFailed);
        done = true;
    });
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
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        found = true;
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    boxes.ShowMessage("COM3 open failed");  // returns once the box is dismissed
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
    boxes.ShowExplainedMessage(serial::kMsgGetConfigurationFailed,
                               "There is no device /dev/ttyUSB0.\nPlug it in.");
    EXPECT_EQ(text, "Get configuration port has problem.");
    EXPECT_EQ(informative, "There is no device /dev/ttyUSB0.\nPlug it in.");
}

TEST(MessageBoxes, WorkerIsNotHeldOnceTheUserInterfaceIsShutDown) {
    UiInvoker ui;
    MessageBoxes boxes(ui, nullptr);
    int shown = 0;
    boxes.SetPresenter([&](const std::string&) { ++shown; });
    ui.Shutdown();
    std::thread worker([&] { boxes.ShowMessage("Port Closing Failed."); });
    worker.join();  // would hang if the worker waited for a box nobody shows
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    boxes.ShowMessage("on the user-interface thread it is still shown");
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace fancfg::platform
