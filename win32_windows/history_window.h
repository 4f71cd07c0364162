#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/entry_maker.h"
#include "journal/store.h"
#include "panel_core/ui_hand_off.h"
#include "protocol/config_record.h"
#include "win32_windows/cell_tips.h"
#include "win32_windows/window_host.h"
#include "window_models/history_rows.h"

namespace fancfg::win32_windows {

// The controls of the History window, by the ids GetDlgItem finds them by.
enum class HistoryControl : int { AdapterOnly = 300, Refresh, Load, Save, Rows, Status };

// What the History window asks of the panel.
class HistoryActions {
  public:
    // The journal's entries, newest first, or why there are none.
    using Listing =
        std::function<void(std::vector<journal::StoredEntry> entries, std::string error)>;

    // The unit in use, whose adapter the window shows by default.
    virtual journal::UnitIdentity UnitInUse() = 0;
    // Asks for the journal's entries; `done` runs once, later, on whichever thread reads them.
    virtual void ListJournal(Listing done) = 0;
    // Where the journal is and what it holds that is not written yet.
    virtual window_models::JournalPlace JournalPlace() = 0;
    // Load into Panel: an entry with a record.
    virtual void LoadIntoPanel(const journal::Entry& entry) = 0;
    // Save As File: the selected entry's record, as a configuration file.
    virtual void SaveAsFile(const protocol::ConfigRecord& record) = 0;

  protected:
    ~HistoryActions() = default;
};

// The History window on Win32: the journal's entries, newest first, one a row (time, kind,
// station, port, firmware, fingerprint, result, the file a write or comparison worked from with
// its SHA-256 as the cell's tip, the record's hex and the record in the panel's words, one
// parameter a line in the tip). By default only those read through the adapter in use; a box
// shows them all. "Load into Panel" puts the selected entry's record into the panel, "Save As
// File" writes it as a configuration file. The entries are read on the journal's thread; the
// hand-off brings them to the window's. What is shown, said and can be done with the selection
// are the history rows' (window_models/history_rows.h); the window draws them and passes the
// user's actions on.
//
// Made, used and destroyed on the user-interface thread; the hand-off outlives every listing
// the window asks for.
class HistoryWindow final : private MessageHandler {
  public:
    HistoryWindow(HistoryActions& actions, panel_core::UiHandOff& ui);
    ~HistoryWindow();
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;

    HWND Handle() const { return host_.Handle(); }
    void Show() const { host_.Show(); }
    void Hide() const { host_.Hide(); }
    bool Visible() const { return host_.Visible(); }

    // Reads the journal again.
    void Reload();
    void LoadSelected();
    void SaveSelected();

    // How many listings have been shown since the window was made.
    int Listings() const { return model_.Listings(); }
    const window_models::HistoryRows& Model() const { return model_; }
    HWND TipWindow() const { return tips_.TipWindow(); }

  private:
    void Layout() override;
    HWND FirstFocus() const override;
    void OnHidden() override;
    bool OnClicked(int id) override;
    std::optional<LRESULT> OnNotify(const NMHDR& header, LPARAM lParam) override;
    std::optional<std::string> CellTip(Cell cell) const;
    void ShowListing(std::vector<journal::StoredEntry> entries, const std::string& error);
    void Fill();
    void OnSelectionChanged();
    void UpdateButtons();
    void SizeColumns();

    HistoryActions& actions_;
    panel_core::UiHandOff& ui_;
    window_models::HistoryRows model_;
    // While the window refills the list, its selection changes are not the user's.
    bool filling_ = false;
    // Listings still on their way find the window through this, and nothing once it is gone.
    std::shared_ptr<HistoryWindow*> self_;
    WindowHost host_;
    HWND adapterOnly_;
    HWND refresh_;
    HWND load_;
    HWND save_;
    HWND list_;
    HWND status_;
    CellTips tips_;
};

}  // namespace fancfg::win32_windows
