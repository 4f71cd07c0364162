/*
 * Gives the tests a real dialog whose overrides note what the view tells its host. Control events
 * and window commands are kept in order of arrival, the other calls are counted, and tests read
 * these public members directly after sending messages.
 */
#pragma once
// The panel's template in the Win32 view, with a host that records what reaches it.

#include <vector>

#include "panel_core/dialog_template.h"
#include "win32_view/dialog.h"

namespace fancfg::win32_view::test {

struct RecordedEvent {
    int id;
    panel_core::ControlEvent event;
    friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

class RecordingPanel final : public Dialog {
  public:
    // By the time the body calls Create, the members below are initialised and virtual calls
    // already reach this class's overrides.
    RecordingPanel() : Dialog(panel_core::PanelTemplate()) { Create(); }

    std::vector<RecordedEvent> events;
    std::vector<WindowCommand> commands;
    int oks = 0;
    int portNews = 0;
    int cancels = 0;
    bool compareAvailable = true;

  protected:
    void OnControlEvent(int id, panel_core::ControlEvent event) override {
        events.push_back({id, event});
    }
    void OnOK() override { ++oks; }
    // The base call is kept so that cancelling still ends DoModal; OnOK above only counts, so
    // Enter leaves the dialog running.
    void OnCancel() override {
        ++cancels;
        Dialog::OnCancel();
    }
    void OnWindowCommand(WindowCommand command) override { commands.push_back(command); }
    void OnPortsChanged() override { ++portNews; }
    bool IsWindowCommandAvailable(WindowCommand command) const override {
        return command != WindowCommand::CompareWithFile || compareAvailable;
    }
};

}  // namespace fancfg::win32_view::test
