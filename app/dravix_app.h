#pragma once

#include "comm_log/comm_log.h"
#include "journal/journal_location.h"
#include "serial/port_names.h"

namespace fancfg::panel {
class CDravixDlg;
}

namespace fancfg::app {

struct AppOptions {
    serial::PortNameMap portNames;
    // Serve COM1 from a simulated controller that lives as long as the panel.
    bool simulate = false;
    // The run's communication record, owned by the caller; null: the panel keeps its own.
    comm_log::CommLog* commLog = nullptr;
    // Where the panel records every configuration read or written.
    journal::JournalLocation journal{journal::StoreKind::None, {}};
};

// The application object: sets up the toolkit, runs the panel modally and ends when the panel
// is closed. There is no message loop of its own beyond the panel's modal run.
class CDravixApp {
  public:
    explicit CDravixApp(AppOptions options);
    virtual ~CDravixApp();
    CDravixApp(const CDravixApp&) = delete;
    CDravixApp& operator=(const CDravixApp&) = delete;

    // Runs the program; returns the process exit status. argc/argv are the toolkit's.
    int InitInstance(int& argc, char** argv);

  protected:
    // Called with the panel constructed, just before its modal run starts.
    virtual void BeforeModalRun(panel::CDravixDlg& /*panel*/) {}

  private:
    AppOptions options_;
};

}  // namespace fancfg::app
