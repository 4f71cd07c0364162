#include "win32_windows/comm_log_window.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "config_file/atomic_write.h"
#include "config_file/file_error.h"
#include "win32/wide_text.h"
#include "win32_windows/clipboard.h"
#include "win32_windows/report_view.h"

namespace fancfg::win32_windows {
namespace {

using window_models::LogColumn;
using window_models::LogRowSet;

constexpr wchar_t kClassName[] = L"FancfgCommunicationLog";
constexpr DipSize kSize{1000, 480};

bool Held(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

CommLogWindow::CommLogWindow(comm_log::CommLog& log, panel_core::UiHandOff& ui,
                             panel_core::FileChoosers& files, panel_core::Prompts& prompts)
    : log_(log),
      ui_(ui),
      files_(files),
      prompts_(prompts),
      rows_(log.Capacity()),
      self_(std::make_shared<CommLogWindow*>(this)),
      host_(kClassName, window_models::kCommLogTitle, kSize, *this),
      list_(AddReportView(host_, IdOf(CommLogControl::Rows), LVS_OWNERDATA, 0,
                          window_models::kLogHeaders)),
      filter_(host_.AddControl(WC_EDITW, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                               IdOf(CommLogControl::Filter))),
      clear_(host_.AddButton(window_models::kCommLogClear, IdOf(CommLogControl::Clear))),
      copy_(host_.AddButton(window_models::kCommLogCopy, IdOf(CommLogControl::Copy))),
      save_(host_.AddButton(window_models::kCommLogSaveAs, IdOf(CommLogControl::SaveAs))),
      dropped_(host_.AddLabel(IdOf(CommLogControl::Dropped))),
      tips_(host_, list_, [this](Cell cell) -> std::optional<std::string> {
          if (cell.row >= rows_.ShownCount() || cell.column < 0 ||
              static_cast<std::size_t>(cell.column) >= window_models::kLogColumnCount) {
              return std::nullopt;
          }
          return window_models::LogCellTip(rows_.AtIn(LogRowSet::Shown, cell.row),
                                           static_cast<LogColumn>(cell.column));
      }) {
    const std::wstring hint = win32::Widen(window_models::kCommLogFilterHint);
    ::SendMessageW(filter_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(hint.c_str()));
    // The filter comes first in the tab order, as it does on the screen.
    ::SetWindowPos(filter_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(list_, save_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SizeColumns();
    ::ShowWindow(dropped_, SW_HIDE);
    Layout();

    // Called on whichever thread adds an entry: it only asks for one refresh on the window's
    // thread, however many entries arrive before that refresh runs, and never waits for it.
    subscription_ = log_.Listen([this, window = std::weak_ptr<CommLogWindow*>(self_)](
                                    const comm_log::EntryPtr&) { ScheduleRefresh(window); });
    Refresh();
}

CommLogWindow::~CommLogWindow() {
    // No entry may reach the window from here on; a refresh already posted finds it gone.
    subscription_ = {};
    self_.reset();
}

void CommLogWindow::ScheduleRefresh(const std::weak_ptr<CommLogWindow*>& window) {
    if (refreshPending_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    ui_.Post([window] {
        if (const auto self = window.lock()) {
            (*self)->Refresh();
        }
    });
}

void CommLogWindow::SizeColumns() {
    for (std::size_t column = 0; column < window_models::kLogColumnCount; ++column) {
        auto samples = window_models::LogColumnWidthSamples(static_cast<LogColumn>(column));
        if (samples.empty()) {
            // The last column takes the rest of the list's width.
            ::SendMessageW(list_, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
            continue;
        }
        samples.emplace_back(window_models::kLogHeaders[column]);
        FitColumn(list_, static_cast<int>(column), samples);
    }
}

void CommLogWindow::Layout() {
    RECT client{};
    ::GetClientRect(host_.Handle(), &client);
    const int margin = host_.Margin();
    const int gap = host_.Gap();
    const int bar = host_.BarHeight();
    const int right =
        host_.PlaceButtonsFromRight({save_, copy_, clear_}, client.right - margin, margin);
    ::MoveWindow(filter_, margin, margin, std::max(right - margin, 0), bar, TRUE);
    int bottom = client.bottom - margin;
    if (::IsWindowVisible(dropped_)) {
        const int line = host_.LineHeight();
        bottom -= line;
        ::MoveWindow(dropped_, margin, bottom, std::max<int>(client.right - 2 * margin, 0), line,
                     TRUE);
        bottom -= gap;
    }
    const int top = margin + bar + gap;
    ::MoveWindow(list_, margin, top, std::max<int>(client.right - 2 * margin, 0),
                 std::max(bottom - top, 0), TRUE);
    ::SendMessageW(list_, LVM_SETCOLUMNWIDTH, window_models::kLogColumnCount - 1,
                   LVSCW_AUTOSIZE_USEHEADER);
}

HWND CommLogWindow::FirstFocus() const {
    return list_;
}

void CommLogWindow::OnHidden() {
    tips_.Hide();  // no tip stays behind a window that goes
}

bool CommLogWindow::OnClicked(int id) {
    if (id == IdOf(CommLogControl::Clear)) {
        ClearLog();
    } else if (id == IdOf(CommLogControl::Copy)) {
        CopySelectedRows();
    } else if (id == IdOf(CommLogControl::SaveAs)) {
        SaveAs();
    } else {
        return false;
    }
    return true;
}

bool CommLogWindow::OnEdited(int id) {
    if (id != IdOf(CommLogControl::Filter)) {
        return false;
    }
    ApplyFilter();
    return true;
}

std::optional<LRESULT> CommLogWindow::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != list_) {
        return std::nullopt;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& request = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
            const auto row = static_cast<std::size_t>(request.item.iItem);
            const int column = request.item.iSubItem;
            if (request.item.iItem >= 0 && row < rows_.ShownCount() && column >= 0 &&
                static_cast<std::size_t>(column) < window_models::kLogColumnCount) {
                GiveCellText(request, window_models::LogCellText(rows_.AtIn(LogRowSet::Shown, row),
                                                                 static_cast<LogColumn>(column)));
            } else {
                GiveCellText(request, "");
            }
            return 0;
        }
        case LVN_KEYDOWN: {
            const auto& key = *reinterpret_cast<const NMLVKEYDOWN*>(lParam);
            if (Held(VK_CONTROL) && key.wVKey == 'C') {
                CopySelectedRows();
            } else if (Held(VK_CONTROL) && key.wVKey == 'A') {
                SelectAllRows(list_);
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

void CommLogWindow::BeforeRemoveFirst(LogRowSet set, std::size_t count) {
    if (set != LogRowSet::Shown) {
        return;
    }
    // The list counts its selection by position: the rows that stay move up by `count`.
    keptSelection_.clear();
    for (const std::size_t row : SelectedRows(list_)) {
        if (row >= count) {
            keptSelection_.push_back(row - count);
        }
    }
}

void CommLogWindow::AfterRemove(LogRowSet set) {
    if (set != LogRowSet::Shown) {
        return;
    }
    tips_.Hide();
    // The rows that stay are all within the list's count still; the count itself is set once
    // the new rows are in too.
    if (!keptSelection_.empty() || ::SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0) > 0) {
        SelectRows(list_, keptSelection_);
    }
    keptSelection_.clear();
    rowsMoved_ = true;
}

void CommLogWindow::AfterAppend(LogRowSet set) {
    // Every set's rows are in place once all rows are: the list learns its new count there,
    // once for the rows that left and the rows that came.
    if (set == LogRowSet::All && (rowsMoved_ || RowCount(list_) != rows_.ShownCount())) {
        SetRowCount(list_, rows_.ShownCount());
        if (rowsMoved_) {
            ::InvalidateRect(list_, nullptr, FALSE);
        }
        rowsMoved_ = false;
    }
}

void CommLogWindow::AfterReset(LogRowSet set) {
    if (set != LogRowSet::Shown) {
        return;
    }
    tips_.Hide();
    SelectRows(list_, {});
    SetRowCount(list_, rows_.ShownCount());
    ::InvalidateRect(list_, nullptr, FALSE);
}

void CommLogWindow::ApplyFilter() {
    // The rows selected stay selected where the new filter still shows them.
    const auto kept = rows_.SetFilter(WindowText(filter_), SelectedRows(list_), *this);
    SelectRows(list_, kept);
    ShowLastRow(list_);
}

void CommLogWindow::Refresh() {
    refreshPending_.store(false, std::memory_order_release);
    const bool follow = ShowsLastRow(list_);
    if (rows_.TakeNew(log_, *this) && follow) {
        ShowLastRow(list_);
    }
    ShowDroppedCount();
}

void CommLogWindow::ShowDroppedCount() {
    const auto text = window_models::DroppedText(log_.Dropped());
    const bool wasShown = ::IsWindowVisible(dropped_) != FALSE;
    if (text) {
        ::SetWindowTextW(dropped_, win32::Widen(*text).c_str());
    }
    if (wasShown != text.has_value()) {
        ::ShowWindow(dropped_, text ? SW_SHOWNA : SW_HIDE);
        Layout();
    }
}

void CommLogWindow::ClearLog() {
    // Clear empties the record, not the view: the rows a filter hides go too, so the user is
    // asked when there are such rows.
    if (const auto question = rows_.ClearQuestion(); question && !prompts_.AskYesNo(*question)) {
        return;
    }
    rows_.ClearRecord(log_, *this);
    Refresh();
}

void CommLogWindow::CopySelectedRows() {
    // Only rows the filter shows can be selected.
    const std::string lines = rows_.CopyText(SelectedRows(list_));
    if (!lines.empty()) {
        PutTextOnClipboard(host_.Handle(), lines);
    }
}

void CommLogWindow::SaveAs() {
    const auto path =
        files_.ChooseSaveFile(window_models::kCommLogSaveKind, window_models::kCommLogSaveExtension,
                              window_models::kCommLogSaveName);
    if (!path) {
        return;
    }
    const config_file::FileStatus status = config_file::WriteConfigFileAtomically(
        std::filesystem::path(win32::Widen(*path)), rows_.SaveText());
    if (!status.Ok()) {
        prompts_.ShowMessage(
            window_models::SaveFailedText(*path, config_file::FileErrorCauseWords(status, *path)));
    }
}

}  // namespace fancfg::win32_windows
