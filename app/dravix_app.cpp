#include "app/dravix_app.h"

#include <QApplication>
#include <QString>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "app/toolkit_start.h"
#include "panel/dravix_dlg.h"
#include "platform/application_icon.h"
#include "protocol/value_lists.h"
#include "sim/pty_controller.h"

namespace fancfg::app {

CDravixApp::CDravixApp(AppOptions options) : options_(std::move(options)) {}

CDravixApp::~CDravixApp() = default;

int CDravixApp::InitInstance(int& argc, char** argv) {
    std::optional<ToolkitStartGuard> startGuard(std::in_place);
    QApplication application(argc, argv);
    startGuard.reset();
    QApplication::setApplicationName("fancfg");
    // No display name: the window system would append it to every caption that does not end in
    // it, and the panel's caption ends in the name of the file last opened or saved. Message
    // boxes name the application themselves.
    QApplication::setApplicationVersion(QString::fromStdString(protocol::VersionText().substr(1)));
    QApplication::setWindowIcon(platform::ApplicationIcon());
    // Matches the windows with the installed desktop entry (and its icon) on Wayland.
    QApplication::setDesktopFileName(QStringLiteral(FANCFG_APP_ID));

    panel::PanelOptions panelOptions;
    panelOptions.serial.portNames = options_.portNames;
    panelOptions.portDiscovery = std::make_shared<const port_discovery::PortDiscovery>(
        port_discovery::PortDiscovery::ForThisSystem());
    panelOptions.commLog = options_.commLog;
    panelOptions.journal = options_.journal;

    // Declared before the panel so that it outlives it: the panel's port may be open on it.
    std::unique_ptr<sim::PtyController> simulator;
    if (options_.simulate) {
        try {
            simulator = std::make_unique<sim::PtyController>();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fancfg: cannot start the simulated controller: %s\n", e.what());
            return 1;
        }
        panelOptions.serial.portNames.Map("COM1", simulator->DevicePath());
        std::fprintf(stderr, "fancfg: simulated controller on COM1 (%s)\n",
                     simulator->DevicePath().c_str());
    }

    {
        panel::CDravixDlg dialog(std::move(panelOptions));
        BeforeModalRun(dialog);
        dialog.DoModal();
        // Leaving the scope destroys the panel: the port is closed and the worker stopped.
    }
    return 0;
}

}  // namespace fancfg::app
