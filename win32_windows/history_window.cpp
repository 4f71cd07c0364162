/*
 * Shows journal entries in a list and passes the selected one to the panel. Reload asks for the
 * entries, and the answer travels from the reading thread through the hand-off to ShowListing on
 * the window's thread. Fill then filters the model and rebuilds the list from it; the check box
 * runs Fill alone, without another read. The model holds the rows, the selection and whether it
 * can be used, so the list's selection has to be copied into it after each change, and the two
 * buttons follow from that.
 */
#include "win32_windows/history_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "win32/wide_text.h"
#include "win32_windows/report_view.h"

namespace fancfg::win32_windows {
namespace {

using window_models::HistoryColumn;

constexpr wchar_t kClassName[] = L"FancfgHistory";
constexpr DipSize kSize{1000, 420};
// Beside a check box's text: the box and the room around it.
constexpr int kCheckBoxRoom = 24;
// The status line: where the journal is, what waits, or why it cannot be read.
constexpr int kStatusLines = 2;

// The sign of the column is checked before the cast, since a negative number would turn into a
// huge unsigned one.
bool Valid(const window_models::HistoryRows& model, Cell cell) {
    return cell.row < model.Size() && cell.column >= 0 &&
           static_cast<std::size_t>(cell.column) < window_models::kHistoryColumnCount;
}

}  // namespace

HistoryWindow::HistoryWindow(HistoryActions& actions, panel_core::UiHandOff& ui)
    : actions_(actions),
      ui_(ui),
      self_(std::make_shared<HistoryWindow*>(this)),
      host_(kClassName, window_models::kHistoryTitle, kSize, *this),
      adapterOnly_(host_.AddButton(window_models::kHistoryAdapterOnly,
                                   IdOf(HistoryControl::AdapterOnly), BS_AUTOCHECKBOX)),
      refresh_(host_.AddButton(window_models::kHistoryRefresh, IdOf(HistoryControl::Refresh))),
      load_(host_.AddButton(window_models::kHistoryLoad, IdOf(HistoryControl::Load))),
      save_(host_.AddButton(window_models::kHistorySave, IdOf(HistoryControl::Save))),
      list_(AddReportView(host_, IdOf(HistoryControl::Rows), LVS_SINGLESEL, 0,
                          window_models::kHistoryHeaders)),
      status_(host_.AddLabel(IdOf(HistoryControl::Status))),
      tips_(host_, list_, [this](Cell cell) { return CellTip(cell); }) {
    ::SendMessageW(adapterOnly_, BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK sends no click, so ticking the box above does not run Fill. The constructor
    // reads no entries either; the list stays empty until Reload is called and its listing
    // arrives.
    SizeColumns();
    UpdateButtons();
    Layout();
}

// The body runs before the members are destroyed, so posted listings already find nothing by the
// time the controls and the tips go. Left to the members' own order, `self_` would outlive them.
HistoryWindow::~HistoryWindow() {
    self_.reset();
}

std::optional<std::string> HistoryWindow::CellTip(Cell cell) const {
    if (!Valid(model_, cell)) {
        return std::nullopt;
    }
    return window_models::HistoryCellTip(model_.At(cell.row).entry,
                                         static_cast<HistoryColumn>(cell.column));
}

void HistoryWindow::SizeColumns() {
    // Each column as wide as its cells but the record in words, which takes the rest of the
    // list's width (its whole text is the cell's tip).
    constexpr int kLast = static_cast<int>(window_models::kHistoryColumnCount) - 1;
    // The other columns come first because the last one is given the width they leave over.
    for (int column = 0; column < kLast; ++column) {
        FitColumnToCells(list_, column);
    }
    ::SendMessageW(list_, LVM_SETCOLUMNWIDTH, kLast, LVSCW_AUTOSIZE_USEHEADER);
}

void HistoryWindow::Layout() {
    RECT client{};
    ::GetClientRect(host_.Handle(), &client);
    const int margin = host_.Margin();
    const int gap = host_.Gap();
    const int bar = host_.BarHeight();
    const int width = std::max<int>(client.right - 2 * margin, 0);
    const int right =
        host_.PlaceButtonsFromRight({save_, load_, refresh_}, client.right - margin, margin);
    // The check box gives way to the buttons. With margin 10 and a box width of 200, a `right` of
    // 600 leaves it 200, a `right` of 150 cuts it to 140, and a `right` below the margin gives 0
    // instead of a negative width.
    const int boxWidth =
        host_.TextWidth(window_models::kHistoryAdapterOnly) + host_.Scale(kCheckBoxRoom);
    ::MoveWindow(adapterOnly_, margin, margin, std::min(boxWidth, std::max(right - margin, 0)), bar,
                 TRUE);
    const int statusHeight = kStatusLines * host_.LineHeight();
    const int statusTop = client.bottom - margin - statusHeight;
    ::MoveWindow(status_, margin, statusTop, width, statusHeight, TRUE);
    // Moving the list changes its width, so the last column is stretched anew afterwards; the
    // others keep theirs, as their cells have not changed.
    const int top = margin + bar + gap;
    ::MoveWindow(list_, margin, top, width, std::max(statusTop - gap - top, 0), TRUE);
    ::SendMessageW(list_, LVM_SETCOLUMNWIDTH, window_models::kHistoryColumnCount - 1,
                   LVSCW_AUTOSIZE_USEHEADER);
}

HWND HistoryWindow::FirstFocus() const {
    return list_;
}

void HistoryWindow::OnHidden() {
    tips_.Hide();  // no tip stays behind a window that goes
}

bool HistoryWindow::OnClicked(int id) {
    if (id == IdOf(HistoryControl::AdapterOnly)) {
        Fill();
    } else if (id == IdOf(HistoryControl::Refresh)) {
        Reload();
    } else if (id == IdOf(HistoryControl::Load)) {
        LoadSelected();
    } else if (id == IdOf(HistoryControl::Save)) {
        SaveSelected();
    } else {
        return false;
    }
    return true;
}

std::optional<LRESULT> HistoryWindow::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != list_) {
        return std::nullopt;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& request = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
            // A negative item is raised to 0 to make the cast valid, and the check below on the
            // original number keeps it from being answered with the text of row 0.
            const Cell cell{static_cast<std::size_t>(std::max(request.item.iItem, 0)),
                            request.item.iSubItem};
            GiveCellText(request, request.item.iItem >= 0 && Valid(model_, cell)
                                      ? window_models::HistoryCellText(
                                            model_.At(cell.row).entry,
                                            static_cast<HistoryColumn>(cell.column))
                                      : std::string());
            return 0;
        }
        case LVN_ITEMCHANGED: {
            const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The XOR leaves the bits that changed. From 0 to selected and focused (3) leaves 3,
            // which contains LVIS_SELECTED (2), so the selection is read again; a change of focus
            // alone leaves 1 and is passed over.
            if (!filling_ && (change.uChanged & LVIF_STATE) != 0 &&
                ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
                OnSelectionChanged();
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

void HistoryWindow::Reload() {
    ::SetWindowTextW(status_, win32::Widen(window_models::kHistoryReading).c_str());
    // The callback may run on another thread, perhaps after the window has gone, so it captures no
    // `this`: just the hand-off, which has to outlive it, and a weak pointer.
    actions_.ListJournal([ui = &ui_, window = std::weak_ptr<HistoryWindow*>(self_)](
                             std::vector<journal::StoredEntry> entries, std::string error) {
        // The weak pointer is locked inside the posted work, on the window's own thread. The lock
        // keeps the shared pointer's target alive, not the window itself; what stops the window
        // from being destroyed between the check and the call is that both happen on this one
        // thread.
        ui->Post([window, entries = std::move(entries), error = std::move(error)]() mutable {
            if (const auto self = window.lock()) {
                (*self)->ShowListing(std::move(entries), error);
            }
        });
    });
}

void HistoryWindow::ShowListing(std::vector<journal::StoredEntry> entries,
                                const std::string& error) {
    model_.Show(std::move(entries), error);
    Fill();
}

void HistoryWindow::Fill() {
    const bool adapterOnly = ::SendMessageW(adapterOnly_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // The model is filtered before the list is touched, because the row count, the cell texts and
    // the column widths below all come from it.
    model_.Fill(actions_.UnitInUse(), adapterOnly);
    tips_.Hide();
    // From here until the list is rebuilt, its old rows no longer match the model's, so selection
    // changes must not be written back. Painting is switched off as well, so the steps in between
    // are not drawn.
    filling_ = true;
    ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    InsertRows(list_, model_.Size());
    SizeColumns();
    ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, TRUE);
    filling_ = false;
    ::SetWindowTextW(status_, win32::Widen(model_.StatusText(actions_.JournalPlace())).c_str());
    // Selection changes were ignored during the refill, so the model is brought up to date by
    // hand: the new rows have none selected, which clears the model's selection and sets the
    // buttons.
    OnSelectionChanged();
}

void HistoryWindow::OnSelectionChanged() {
    const auto selected = SelectedRows(list_);
    // Exactly one selected row counts; none, or more than one, clears the model's selection.
    model_.Select(selected.size() == 1 ? std::optional(selected.front()) : std::nullopt);
    UpdateButtons();
}

void HistoryWindow::UpdateButtons() {
    ::EnableWindow(load_, model_.CanUseSelected());
    ::EnableWindow(save_, model_.CanUseSelected());
}

// Can be called from outside as well as by the button, so it does not rely on the button being
// disabled. The check has to come before Selected() is dereferenced.
void HistoryWindow::LoadSelected() {
    if (model_.CanUseSelected()) {
        actions_.LoadIntoPanel(model_.Selected()->entry);
    }
}

void HistoryWindow::SaveSelected() {
    // Besides the selection, the entry's record is dereferenced below, so CanUseSelected must hold
    // for both.
    if (model_.CanUseSelected()) {
        actions_.SaveAsFile(*model_.Selected()->entry.record);
    }
}

}  // namespace fancfg::win32_windows
