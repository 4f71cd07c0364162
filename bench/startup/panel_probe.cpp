// The utility as a user starts it (the same application object, panel and device discovery),
// ended by the probe once the panel has painted itself.

#include "app/dravix_app.h"
#include "bench/startup/first_paint.h"
#include "panel/dravix_dlg.h"

namespace {

class ProbedApp final : public fancfg::app::CDravixApp {
  public:
    using CDravixApp::CDravixApp;

  protected:
    void BeforeModalRun(fancfg::panel::CDravixDlg& panel) override {
        fancfg::bench::ReportFirstPaintAndClose(panel);
    }
};

}  // namespace

int main(int argc, char** argv) {
    ProbedApp app(fancfg::app::AppOptions{});
    return app.InitInstance(argc, argv);
}
