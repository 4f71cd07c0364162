#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/compare_display.h"
#include "panel_core/file_choosers.h"
#include "panel_core/panel.h"
#include "panel_core/ui_hand_off.h"
#include "win32_windows/comm_log_window.h"
#include "win32_windows/compare_window.h"
#include "win32_windows/history_window.h"

namespace fancfg::app_win32 {

// The Compare with File window as the panel tells it what to show; its "Send Selected" hands the
// ticked rows to the panel's request.
class CompareDisplayWindow final : public panel_core::CompareDisplay,
                                   private win32_windows::CompareActions {
  public:
    explicit CompareDisplayWindow(SendRequest send) : send_(std::move(send)) {}

    void ShowReading(const std::string& file) override { window_.ShowReading(file); }
    void ShowComparison(const config_file::FileComparison& comparison, bool keepChoices) override {
        window_.ShowComparison(comparison, keepChoices);
    }
    void MarkRow(protocol::RecordByte byte, window_models::CompareMark mark,
                 std::string_view note) override {
        window_.MarkRow(byte, mark, note);
    }
    void ShowFingerprints(const protocol::ConfigRecord& held,
                          const config_file::FileMeaning& meaning) override {
        window_.ShowFingerprints(held, meaning);
    }
    void ShowStatus(std::string_view text) override { window_.ShowStatus(text); }
    std::string Status() const override { return window_.Status(); }
    void SetBusy(bool busy) override { window_.SetBusy(busy); }

    win32_windows::CompareWindow& Window() { return window_; }

  private:
    void SendSelected(const std::vector<protocol::RecordByte>& chosen) override { send_(chosen); }

    SendRequest send_;
    win32_windows::CompareWindow window_{*this};
};

// The panel's Communication Log, Compare with File and History windows on Win32, each made on
// first use and shown again as it was left. What the windows ask of the panel is done by the
// panel's own handlers. Lives on the user-interface thread, inside the panel's lifetime.
class PanelWindows final : private win32_windows::HistoryActions {
  public:
    PanelWindows(panel::Panel& panel, panel_core::UiHandOff& ui, panel_core::FileChoosers& files);
    PanelWindows(const PanelWindows&) = delete;
    PanelWindows& operator=(const PanelWindows&) = delete;

    void ShowCommLog();
    // Its entries read afresh each time.
    void ShowHistory();
    panel_core::CompareDisplay& ShowCompare(panel_core::CompareDisplay::SendRequest send);
    panel_core::CompareDisplay* Compare() { return compare_.get(); }

    // Gives the windows their dialog keys (Tab between controls, Escape): true when `message`
    // was for one of them and has been handled.
    bool TakeDialogKeys(MSG& message);

    win32_windows::CommLogWindow* CommLogIfOpen() const { return commLog_.get(); }
    win32_windows::CompareWindow* CompareIfOpen() const {
        return compare_ != nullptr ? &compare_->Window() : nullptr;
    }
    win32_windows::HistoryWindow* HistoryIfOpen() const { return history_.get(); }

  private:
    // --- what the History window asks of the panel ---
    journal::UnitIdentity UnitInUse() override { return panel_.UnitInUse(); }
    void ListJournal(Listing done) override;
    window_models::JournalPlace JournalPlace() override;
    void LoadIntoPanel(const journal::Entry& entry) override { panel_.LoadRecordIntoPanel(entry); }
    void SaveAsFile(const protocol::ConfigRecord& record) override {
        panel_.SaveRecordAsFile(record);
    }

    panel::Panel& panel_;
    panel_core::UiHandOff& ui_;
    panel_core::FileChoosers& files_;
    std::unique_ptr<win32_windows::CommLogWindow> commLog_;
    std::unique_ptr<CompareDisplayWindow> compare_;
    std::unique_ptr<win32_windows::HistoryWindow> history_;
};

}  // namespace fancfg::app_win32
