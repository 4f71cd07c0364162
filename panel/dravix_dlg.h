#pragma once

#include <QIcon>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "panel_core/control_event.h"
#include "panel_core/panel.h"
#include "panel_core/panel_window.h"
#include "panel_core/shortcuts.h"
#include "platform/busy_cursor.h"
#include "platform/dialog.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/qt_port_box.h"
#include "platform/ui_invoker.h"

class QComboBox;
class QPoint;

namespace fancfg::panel {

struct PanelOptions : PanelSettings {
    // Null: Qt's file dialogs.
    platform::FileDialogs* fileDialogs = nullptr;
};

class CommLogWindow;
class CompareWindow;
class HistoryWindow;

// The configuration panel's window on Qt: builds the Qt parts of the panel's view, owns the
// panel (panel_core/panel.h) and hands it the window's events. What is Qt's alone stays here:
// the core's accessible names and keyboard shortcuts made Qt's, the background menu (which call
// the panel's handlers), the Communication Log, Compare with File and History windows, and the
// icon.
class CDravixDlg : public platform::Dialog, private panel_core::PanelWindow {
  public:
    explicit CDravixDlg(PanelOptions options = {});
    ~CDravixDlg() override;

    // The panel this window shows.
    Panel& Core() { return *core_; }
    const Panel& Core() const { return *core_; }

    // The message boxes and questions of the panel and of the transport, replaceable by tests.
    platform::MessageBoxes& Messages() { return boxes_; }
    const protocol::ConfigRecord& Record() const { return core_->Record(); }
    comm_log::CommLog& CommunicationLog() { return core_->CommunicationLog(); }
    PanelJournal& Journal() { return core_->Journal(); }
    journal::UnitIdentity UnitInUse() const { return core_->UnitInUse(); }
    void OnShowCommLog() { core_->OnShowCommLog(); }
    void OnCompareWithFile() { core_->OnCompareWithFile(); }
    void OnShowHistory() { core_->OnShowHistory(); }
    CommLogWindow* CommLogWindowIfOpen() const { return commLogWindow_.get(); }
    CompareWindow* CompareWindowIfOpen() const { return compareWindow_.get(); }
    HistoryWindow* HistoryWindowIfOpen() const { return historyWindow_.get(); }

  protected:
    void OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { core_->OnCancel(); }
    void OnControlEvent(int id, panel_core::ControlEvent event) override {
        core_->OnControlEvent(id, event);
    }

  private:
    // --- the panel's window ---
    void SetTitle(std::string_view title) override;
    void Close() override { Dialog::OnCancel(); }
    void WaitProcessingEvents(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) override;
    void ShowCommLog() override;
    void ShowHistory() override;
    panel_core::CompareDisplay& ShowCompare(panel_core::CompareDisplay::SendRequest send) override;
    panel_core::CompareDisplay* Compare() override;

    QComboBox& PortCombo() const;
    // window_access.cpp
    void InstallWindowAccess();
    void RunWindowCommand(panel_core::WindowCommand command);
    void ShowBackgroundMenu(const QPoint& position);

    PanelOptions options_;
    QIcon m_hIcon;
    platform::UiInvoker ui_;
    platform::MessageBoxes boxes_{ui_, this};
    platform::QtFileDialogs qtFileDialogs_;
    // The file choosers in use: the ones the options name, else Qt's.
    platform::FileDialogs& fileDialogs_;
    platform::WindowFileChoosers windowFiles_{fileDialogs_, this};
    platform::QtBusy qtBusy_;
    platform::QtPortBox portBox_;
    // Its link's worker is stopped first thing in the destructor; the windows below, which show
    // its record and journal, go before it.
    std::unique_ptr<Panel> core_;
    std::unique_ptr<CommLogWindow> commLogWindow_;
    std::unique_ptr<CompareWindow> compareWindow_;
    std::unique_ptr<HistoryWindow> historyWindow_;
};

}  // namespace fancfg::panel
