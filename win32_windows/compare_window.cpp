/*
 * Puts the rows of a comparison model on screen in a list view with tick boxes and hands the
 * user's ticks back to the model. Calls from the panel change the model first and then redraw what
 * depends on it: one row, the labels, or everything. The list holds no cell texts of its own; it
 * asks for them through OnNotify, which reads them from the model. Ticks arrive there too, first
 * as a question that can be refused and then as a fact to store. The `drawing_` flag tells the
 * window's own box changes from the user's, and a send leaves through `actions_`.
 */
#include "win32_windows/compare_window.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/wide_text.h"
#include "win32_windows/report_view.h"

namespace fancfg::win32_windows {
namespace {

using protocol::RecordByte;
using window_models::CompareColumn;

constexpr wchar_t kClassName[] = L"FancfgCompareWithFile";
constexpr DipSize kSize{640, 420};
// The status line holds a run's state and what did not go as asked, a note below it at most.
constexpr int kStatusLines = 3;

// The list's check boxes are its state images: none, unticked, ticked.
constexpr UINT kNoBox = 0;
constexpr UINT kUnticked = 1;
constexpr UINT kTicked = 2;

// The state image's number sits in bits 12 to 15 of an item's state, so a state of 0x2000 gives 2,
// which is kTicked. Selection and focus are lower bits and drop out.
UINT BoxOf(UINT state) {
    return (state & LVIS_STATEIMAGEMASK) >> 12;
}

}  // namespace

// The controls and `tips_` are made through `host_`, so it has to stay declared before them in the
// class: members are initialised in the order of declaration, whatever order this list has.
CompareWindow::CompareWindow(CompareActions& actions)
    : actions_(actions),
      host_(kClassName, window_models::kCompareWindowTitle, kSize, *this),
      file_(host_.AddLabel(IdOf(CompareControl::File), SS_PATHELLIPSIS)),
      list_(AddReportView(host_, IdOf(CompareControl::Rows), LVS_SINGLESEL, LVS_EX_CHECKBOXES,
                          window_models::kCompareHeaders)),
      summary_(host_.AddLabel(IdOf(CompareControl::Summary))),
      fingerprints_(host_.AddLabel(IdOf(CompareControl::Fingerprints))),
      status_(host_.AddLabel(IdOf(CompareControl::Status))),
      send_(
          host_.AddButton(window_models::kCompareSendSelected, IdOf(CompareControl::SendSelected))),
      close_(host_.AddButton(window_models::kCompareClose, IdOf(CompareControl::Close))),
      tips_(host_, list_, [this](Cell cell) { return CellTip(cell); }) {
    // The rows are inserted once, here. Draw afterwards only sets boxes and repaints, so it counts
    // on the list having a row for each index below model_.Size().
    InsertRows(list_, model_.Size());
    Draw();
    Layout();
}

// Answers the list's requests for text. A row past the model's end or a column outside the four
// cases gives an empty text instead of reading out of range.
std::string CompareWindow::CellText(std::size_t row, int column) const {
    if (row >= model_.Size()) {
        return {};
    }
    const window_models::CompareRow& r = model_.At(row);
    switch (static_cast<CompareColumn>(column)) {
        case CompareColumn::Parameter:
            return std::string(r.Label());
        case CompareColumn::File:
            return r.fileText;
        case CompareColumn::Controller:
            return r.unitText;
        case CompareColumn::Mark:
            return std::string(r.Mark());
    }
    return {};
}

std::optional<std::string> CompareWindow::CellTip(Cell cell) const {
    if (cell.row >= model_.Size()) {
        return std::nullopt;
    }
    const window_models::CompareRow& row = model_.At(cell.row);
    switch (static_cast<CompareColumn>(cell.column)) {
        case CompareColumn::Parameter:
            return std::string(row.parameterTip);
        case CompareColumn::Mark:
            return row.markNote;
        default:
            return std::nullopt;
    }
}

void CompareWindow::DrawRow(std::size_t index) {
    const window_models::CompareRow& row = model_.At(index);
    // A choosable, chosen row gets image 2 (state 0x2000), a choosable one not chosen image 1
    // (0x1000), and a row that cannot be chosen image 0, which takes the box away.
    const UINT box = row.choosable ? (row.chosen ? kTicked : kUnticked) : kNoBox;
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(box);
    // The list sends LVN_ITEMCHANGING and LVN_ITEMCHANGED from inside the SendMessageW call below.
    // Without the flag, OnNotify would refuse to take the box off a row that cannot be chosen, and
    // would treat the other changes as the user's ticks.
    drawing_ = true;
    ::SendMessageW(list_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    // Lowered as soon as the message returns, or the user's next tick would be ignored. The
    // repaint that follows is needed even when the box stays the same, because the list cannot
    // know that the texts it asks for, or the bold font, have changed.
    drawing_ = false;
    ::SendMessageW(list_, LVM_REDRAWITEMS, index, index);
}

// Measures the texts the list asks for at this moment, so it has to run after the model has
// changed.
void CompareWindow::FitColumns() {
    for (std::size_t column = 0; column < window_models::kCompareColumnCount; ++column) {
        FitColumnToCells(list_, static_cast<int>(column));
    }
}

void CompareWindow::DrawTexts() {
    ::SetWindowTextW(file_, win32::Widen(model_.File()).c_str());
    ::SetWindowTextW(summary_, win32::Widen(model_.Summary()).c_str());
    ::SetWindowTextW(fingerprints_, win32::Widen(model_.Fingerprints()).c_str());
    ::SetWindowTextW(status_, win32::Widen(model_.Status()).c_str());
    ::EnableWindow(send_, model_.CanSend());
}

void CompareWindow::Draw() {
    // A tip still open could show the text of the earlier state.
    tips_.Hide();
    for (std::size_t i = 0; i < model_.Size(); ++i) {
        DrawRow(i);
    }
    FitColumns();
    DrawTexts();
}

void CompareWindow::Layout() {
    RECT client{};
    ::GetClientRect(host_.Handle(), &client);
    const int margin = host_.Margin();
    const int gap = host_.Gap();
    const int line = host_.LineHeight();
    const int width = std::max<int>(client.right - 2 * margin, 0);

    int bottom = client.bottom - margin - host_.BarHeight();
    host_.PlaceButtonsFromRight({close_, send_}, client.right - margin, bottom);
    bottom -= gap + kStatusLines * line;
    ::MoveWindow(status_, margin, bottom, width, kStatusLines * line, TRUE);
    // The label named first is placed lowest, so the summary ends up above the fingerprints.
    for (HWND label : {fingerprints_, summary_}) {
        bottom -= line;
        ::MoveWindow(label, margin, bottom, width, line, TRUE);
    }
    ::MoveWindow(file_, margin, margin, width, line, TRUE);
    const int top = margin + line + gap;
    ::MoveWindow(list_, margin, top, width, std::max(bottom - gap - top, 0), TRUE);
}

HWND CompareWindow::FirstFocus() const {
    return list_;
}

void CompareWindow::OnHidden() {
    tips_.Hide();  // no tip stays behind a window that goes
}

bool CompareWindow::OnClicked(int id) {
    if (id == IdOf(CompareControl::SendSelected)) {
        OnSendSelected();
    } else if (id == IdOf(CompareControl::Close)) {
        host_.Hide();
    } else {
        return false;
    }
    return true;
}

std::optional<LRESULT> CompareWindow::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != list_) {
        return std::nullopt;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& request = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
            GiveCellText(request, request.item.iItem < 0
                                      ? std::string()
                                      : CellText(static_cast<std::size_t>(request.item.iItem),
                                                 request.item.iSubItem));
            return 0;
        }
        case LVN_ITEMCHANGING: {
            // A row that cannot be sent gets no box, whatever the user presses.
            const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Lets through what is not a tick by the user: the window's own drawing, and changes
            // of selection or focus, where the box is the same in both states.
            if (drawing_ || (change.uChanged & LVIF_STATE) == 0 || change.iItem < 0 ||
                BoxOf(change.uNewState) == BoxOf(change.uOldState)) {
                return FALSE;
            }
            const auto row = static_cast<std::size_t>(change.iItem);
            // The answer is inverted: TRUE tells the list to refuse the change, FALSE to let it
            // happen.
            return row < model_.Size() && model_.CanChoose(model_.At(row).byte) ? FALSE : TRUE;
        }
        case LVN_ITEMCHANGED: {
            const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The same filter as above, but by now the list has made the change, and what remains
            // is to bring the model into line with it.
            if (drawing_ || (change.uChanged & LVIF_STATE) == 0 || change.iItem < 0 ||
                BoxOf(change.uNewState) == BoxOf(change.uOldState)) {
                return 0;
            }
            const auto row = static_cast<std::size_t>(change.iItem);
            if (row < model_.Size()) {
                const RecordByte byte = model_.At(row).byte;
                const bool ticked = BoxOf(change.uNewState) == kTicked;
                // A tick the model already holds is not stored again.
                if (model_.CanChoose(byte) && model_.Row(byte).chosen != ticked) {
                    model_.Choose(byte, ticked);
                }
            }
            return 0;
        }
        case NM_CUSTOMDRAW: {
            auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
                // Each answer asks for the next, finer stage: from the whole list to its rows,
                // then to the cells of a row. Leaving out a step would mean the cell stage below
                // is not reached and the bold font is not set.
                return CDRF_NOTIFYITEMDRAW;
            }
            // The font is asked for each cell of the row, as a report view draws each apart.
            if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                return CDRF_NOTIFYSUBITEMDRAW;
            }
            if (draw.nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
                const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
                const bool bold = row < model_.Size() && model_.At(row).differs;
                ::SelectObject(draw.nmcd.hdc, bold ? host_.BoldFont() : host_.Font());
                // Tells the list that the device context holds another font. The plain font is
                // selected explicitly as well, so that a row's look does not depend on what was
                // drawn before it.
                return CDRF_NEWFONT;
            }
            return CDRF_DODEFAULT;
        }
        default:
            return std::nullopt;
    }
}

// When the model yields no rows to send, the panel is not called; the full redraw shows whatever
// the model now has to say.
void CompareWindow::OnSendSelected() {
    const auto chosen = model_.SendSelected();
    if (!chosen) {
        Draw();
        return;
    }
    actions_.SendSelected(*chosen);
}

void CompareWindow::ShowReading(const std::string& file) {
    model_.ShowReading(file);
    Draw();
}

void CompareWindow::ShowComparison(const config_file::FileComparison& comparison,
                                   bool keepChoices) {
    model_.ShowComparison(comparison, keepChoices);
    Draw();
}

// Redraws the one row instead of all of them. The tip goes because it may show the old note, and
// the columns are fitted again because the new mark may be wider. The labels and the Send button
// are left as they are.
void CompareWindow::MarkRow(RecordByte byte, window_models::CompareMark mark,
                            std::string_view note) {
    model_.MarkRow(byte, mark, note);
    tips_.Hide();
    DrawRow(window_models::CompareRows::IndexOf(byte));
    FitColumns();
}

void CompareWindow::ShowFingerprints(const protocol::ConfigRecord& held,
                                     const config_file::FileMeaning& meaning) {
    model_.ShowFingerprints(held, meaning);
    DrawTexts();
}

void CompareWindow::ShowStatus(std::string_view text) {
    model_.ShowStatus(text);
    DrawTexts();
}

void CompareWindow::SetBusy(bool busy) {
    model_.SetBusy(busy);
    DrawTexts();
}

// Sets a tick from code. DrawRow raises `drawing_`, so the change does not come back through
// OnNotify as one of the user's.
void CompareWindow::Choose(RecordByte byte, bool chosen) {
    model_.Choose(byte, chosen);
    DrawRow(window_models::CompareRows::IndexOf(byte));
}

}  // namespace fancfg::win32_windows
