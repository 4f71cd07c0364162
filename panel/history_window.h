#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "journal/entry_maker.h"
#include "journal/store.h"
#include "protocol/config_record.h"
#include "window_models/history_rows.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace fancfg::panel {

class PanelJournal;

using window_models::kHistoryShortcut;
using window_models::kHistoryTitle;

// What the History window asks of the panel.
struct HistoryActions {
    std::function<journal::UnitIdentity()> unitInUse;
    std::function<void(const journal::Entry&)> loadIntoPanel;  // an entry with a record
    std::function<void(const protocol::ConfigRecord&)> saveAsFile;
};

// The journal's entries, newest first: time, kind, station, port, firmware, the fingerprint of
// what the unit held, result, the file a
// write or comparison worked from (its SHA-256 in the cell's tooltip), the record's hex and the
// record in the panel's words.
// By default only those of the adapter in use (its by-id name, else the port's name); a toggle
// shows them all. "Load into Panel" puts the selected entry's record into the panel (Set All
// then writes it); "Save As File" writes it as a configuration file. The entries are read on the
// journal's thread; the window shows them when they come. What is shown, said and can be done
// with the selection are the history rows' (window_models/history_rows.h); the window draws
// them and passes the user's actions on.
class HistoryWindow final : public QWidget {
  public:
    enum Column {
        kTime,
        kKind,
        kStation,
        kPort,
        kFirmware,
        kFingerprint,
        kResult,
        kFile,
        kRecordHex,
        kRecord,
        kColumnCount
    };
    static_assert(kColumnCount == window_models::kHistoryColumnCount);

    HistoryWindow(PanelJournal& journal, HistoryActions actions, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads the journal again.
    void Reload();
    void LoadSelected();
    void SaveSelected();

    QTreeWidget* View() const { return view_; }
    QCheckBox* AdapterOnly() const { return adapterOnly_; }
    QPushButton* LoadButton() const { return load_; }
    QPushButton* SaveButton() const { return save_; }
    QLabel* StatusLabel() const { return status_; }
    // How many listings have been shown since the window was made.
    int Listings() const { return model_.Listings(); }
    // The entries shown, in row order.
    const std::vector<journal::StoredEntry>& Shown() const { return model_.Shown(); }
    const window_models::HistoryRows& Model() const { return model_; }

  private:
    void Show(std::vector<journal::StoredEntry> entries, const std::string& error);
    void Fill();
    void OnSelectionChanged();
    void UpdateButtons();

    PanelJournal& journal_;
    HistoryActions actions_;
    QTreeWidget* view_;
    QCheckBox* adapterOnly_;
    QPushButton* load_;
    QPushButton* save_;
    QLabel* status_;
    window_models::HistoryRows model_;
    // Listings still on their way find the window through this, and nothing once it is gone.
    std::shared_ptr<HistoryWindow*> self_;
};

}  // namespace fancfg::panel
