/*
 * Creates and drives list views in report mode for the windows that show tables. A list made here
 * gets its rows either one by one or as a bare count, and cell texts are supplied on request, with
 * GiveCellText writing the answer into the list's buffer. The rest reads or sets the selection,
 * follows the end of the list and fits column widths. No state is kept here: each function works
 * on the list handle it is given, through messages.
 */
#include "win32_windows/report_view.h"

#include <algorithm>

#include "win32/wide_text.h"

namespace fancfg::win32_windows {
namespace {

// The room a cell leaves on either side of its text, in the list's font.
constexpr std::wstring_view kCellMargin = L"MM";

}  // namespace

HWND AddReportView(const WindowHost& host, int id, DWORD style, DWORD listStyle,
                   std::span<const std::string_view> headers) {
    HWND list = host.AddControl(
        WC_LISTVIEWW, "", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | style, id);
    // Passed as both mask and value, so exactly these extended styles are switched on and others
    // are left alone.
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | listStyle;
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    int column = 0;
    for (const std::string_view header : headers) {
        // A writable, named copy, because pszText takes a non-const pointer that has to stay valid
        // until the insert message returns.
        std::wstring text = win32::Widen(header);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        description.pszText = text.data();
        // A starting width, scaled by the host; fitting the columns replaces it.
        description.cx = host.Scale(100);
        description.iSubItem = column;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&description));
        ++column;
    }
    return list;
}

// Numbers the new rows from 0, so the list should be empty: rows already there would be pushed
// down behind them.
void InsertRows(HWND list, std::size_t count) {
    const int columns = Header_GetItemCount(ListView_GetHeader(list));
    for (std::size_t row = 0; row < count; ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        // Stores no text. The list asks its parent with LVN_GETDISPINFOW each time it needs the
        // cell, so a change in the model shows after a repaint.
        item.pszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Inserting an item sets column 0 alone, and the rest are marked one at a time: four
        // columns take one insert and three more messages per row.
        for (int column = 1; column < columns; ++column) {
            item.iSubItem = column;
            ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        }
        item.iSubItem = 0;
    }
}

// Tells a list that keeps no items of its own how many rows there are. LVSICF_NOSCROLL leaves the
// scroll position where it is.
void SetRowCount(HWND list, std::size_t count) {
    ::SendMessageW(list, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
}

std::size_t RowCount(HWND list) {
    return static_cast<std::size_t>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

std::vector<std::size_t> SelectedRows(HWND list) {
    // The search for the next selected row looks at every row after it: it stops at the last
    // selected one, never at the end of a long list.
    const auto count = static_cast<std::size_t>(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
    std::vector<std::size_t> rows;
    rows.reserve(count);
    // The search begins after the given row, so -1 includes row 0. With rows 2 and 5 selected it
    // goes from -1 to 2 to 5 and stops there, as both are found; the result is in ascending order.
    LRESULT row = -1;
    while (rows.size() < count &&
           (row = ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)) >=
               0) {
        rows.push_back(static_cast<std::size_t>(row));
    }
    return rows;
}

// Replaces the selection. Item -1 stands for every row, and the first message, with the state
// still 0, clears them all; an empty span therefore leaves nothing selected. The mask keeps the
// focus out of it.
void SelectRows(HWND list, std::span<const std::size_t> rows) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED;
    for (const std::size_t row : rows) {
        ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    }
}

void SelectAllRows(HWND list) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
}

bool ShowsLastRow(HWND list) {
    const std::size_t count = RowCount(list);
    // An empty list counts as showing its end, so a caller that follows new rows does so from the
    // first one.
    if (count == 0) {
        return true;
    }
    const auto top = static_cast<std::size_t>(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const auto perPage = static_cast<std::size_t>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // With 100 rows and 20 to a page, a top row of 80 reaches the end (100 >= 100) and 79 does
    // not. A list too low for one whole row reports 0 per page, which is raised to 1 so that the
    // last row can still count as shown.
    return top + std::max<std::size_t>(perPage, 1) >= count;
}

void ShowLastRow(HWND list) {
    const std::size_t count = RowCount(list);
    // Without this check, `count - 1` would wrap round to a huge row number on an empty list.
    if (count > 0) {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, count - 1, FALSE);
    }
}

// Fits the column to the texts given, without asking the list for its cells. The header counts
// just when its text is among them, and an empty span gives a width of 0.
void FitColumn(HWND list, int column, std::span<const std::string> texts) {
    int width = 0;
    for (const std::string& text : texts) {
        // LVM_GETSTRINGWIDTHW measures the bare text, so the margin is measured along with it;
        // otherwise the cell would cut off its end.
        const std::wstring wide = win32::Widen(text) + std::wstring(kCellMargin);
        width = std::max(width,
                         static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                         reinterpret_cast<LPARAM>(wide.c_str()))));
    }
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

// Takes the largest of three widths: the cells', the header text's with its margin, and the one
// the list itself picks for the header. Results of 80, 95 and 90 give 95. The first and third can
// be learnt just by setting the column and reading it back, so the final width has to be set last.
void FitColumnToCells(HWND list, int column) {
    const auto index = static_cast<WPARAM>(column);
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE);
    auto width = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, index, 0);
    // The header's text measured as a cell's is, with the same room beside it: not every list
    // leaves a header the room its text needs when asked to fit it.
    wchar_t header[256] = {};
    LVCOLUMNW description{};
    description.mask = LVCF_TEXT;
    description.pszText = header;
    description.cchTextMax = static_cast<int>(std::size(header));
    if (::SendMessageW(list, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&description))) {
        const std::wstring text = std::wstring(header) + std::wstring(kCellMargin);
        width = std::max(width, ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                               reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The last column also takes what width the list has left.
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE_USEHEADER);
    width = std::max(width, ::SendMessageW(list, LVM_GETCOLUMNWIDTH, index, 0));
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(static_cast<int>(width), 0));
}

void GiveCellText(NMLVDISPINFOW& request, std::string_view text) {
    LVITEMW& item = request.item;
    // A request may be for something other than text, and without a buffer there is nowhere to
    // write.
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) {
        return;
    }
    const std::wstring wide = win32::Widen(text);
    // One place is kept for the terminator. A buffer of 260 takes 259 characters, so a text of 300
    // is cut there and the terminator goes to index 259.
    const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
    const std::size_t length = std::min(wide.size(), room);
    std::copy_n(wide.data(), length, item.pszText);
    item.pszText[length] = L'\0';
}

}  // namespace fancfg::win32_windows
