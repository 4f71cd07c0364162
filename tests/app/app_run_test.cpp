// The application shell end to end: --simulate puts a controller on COM1, the panel runs
// modally, talks to it, and Escape ends the run. Runs in a process of its own because the
// shell creates the QApplication itself.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "app/dravix_app.h"
#include "panel/control_ids.h"
#include "panel/dravix_dlg.h"

namespace fancfg::app {
namespace {

using namespace std::chrono_literals;
namespace id = panel::id;

// Drives the panel as a technician would while its modal run goes on.
class ScriptedApp : public CDravixApp {
  public:
    using CDravixApp::CDravixApp;

    bool sawFirmware = false;
    std::string status;
    bool timedOut = false;

  protected:
    void BeforeModalRun(panel::CDravixDlg& panel) override {
        QTimer::singleShot(0, &panel, [this, &panel] {
            QTest::mouseClick(panel.Control(id::kOpen), Qt::LeftButton);
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            // The simulated controller's firmware reply ends up in the firmware box.
            while (std::chrono::steady_clock::now() < deadline &&
                   panel.GetText(id::kFirmwareVersion).find_first_not_of(' ') ==
                       std::string::npos) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            sawFirmware =
                panel.GetText(id::kFirmwareVersion).find_first_not_of(' ') != std::string::npos;
            status = panel.GetText(id::kStatus);
            QTest::keyClick(&panel, Qt::Key_Escape);
        });
        QTimer::singleShot(20000, &panel, [this, &panel] {
            timedOut = true;
            panel.reject();
        });
    }
};

TEST(ApplicationShell, SimulateRunsThePanelAgainstAControllerOnCom1) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ScriptedApp app({{}, true});
    int argc = 1;
    char name[] = "fancfg";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app.InitInstance(argc, argv), 0);
    EXPECT_FALSE(app.timedOut);
    EXPECT_EQ(app.status, "COM1 open successfully");
    EXPECT_TRUE(app.sawFirmware);
}

}  // namespace
}  // namespace fancfg::app
