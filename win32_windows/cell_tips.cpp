/*
 * Shows a tooltip for the list cell under a resting pointer by subclassing the list and driving a
 * tracking tooltip by hand. Mouse moves ask Windows for hover and leave messages; a hover looks up
 * the cell, fetches its text and shows it. The field shown_ holds the cell whose tip is up, and
 * watching_ whether a request for those messages is pending.
 */
#include "win32_windows/cell_tips.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "win32/wide_text.h"

namespace fancfg::win32_windows {
namespace {

// A subclass is known by its procedure and this id together, so setting and removing must use the
// same pair.
constexpr UINT_PTR kSubclassId = 1;
// Room the widest tip takes before its words wrap, and how far from the pointer it shows.
constexpr int kTipWidth = 560;
constexpr int kTipOffset = 16;

// The tooltip control finds a tool by hwnd and uId, so every message about the tip builds the same
// pair here. TTF_TRACK leaves showing and hiding to this class, and TTF_ABSOLUTE keeps the tip at
// the position given.
TOOLINFOW ToolOf(HWND owner, HWND list) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    return tool;
}

}  // namespace

CellTips::CellTips(const WindowHost& host, HWND list, TipOf tipOf)
    : owner_(host.Handle()), list_(list), tipOf_(std::move(tipOf)), text_(1, L'\0') {
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, host.Handle(), nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
    if (tip_ == nullptr) {
        return;  // the list works without its tips
    }
    ::SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(host.Font()), FALSE);
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, host.Scale(kTipWidth));
    TOOLINFOW tool = ToolOf(owner_, list_);
    tool.lpszText = text_.data();
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SetWindowSubclass(list_, &CellTips::ListProcedure, kSubclassId,
                        reinterpret_cast<DWORD_PTR>(this));
}

// The list's procedure holds a bare pointer to this object, so it is taken off first; no message
// can then reach an object that is gone.
CellTips::~CellTips() {
    ::RemoveWindowSubclass(list_, &CellTips::ListProcedure, kSubclassId);
    if (tip_ != nullptr) {
        ::DestroyWindow(tip_);
    }
}

LRESULT CALLBACK CellTips::ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR self) {
    auto& tips = *reinterpret_cast<CellTips*>(self);
    switch (message) {
        case WM_MOUSEMOVE:
            tips.OnPointer({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_MOUSEHOVER:
            tips.OnRest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_MOUSELEAVE:
            // Windows ends the request once it has told of the leave, so the next move has to ask
            // again.
            tips.watching_ = false;
            tips.Hide();
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_KEYDOWN:
            tips.Hide();
            break;
        // The subclass must come off before the list's window is gone, as it may be destroyed
        // before this object.
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(list, &CellTips::ListProcedure, kSubclassId);
            break;
        default:
            break;
    }
    // Each message goes on to the list, so selecting, scrolling and keys work as they would
    // without tips.
    return ::DefSubclassProc(list, message, wParam, lParam);
}

void CellTips::Watch() {
    if (watching_) {
        return;
    }
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = list_;
    track.dwHoverTime = HOVER_DEFAULT;
    // When the request fails this stays false, and the next move tries again.
    watching_ = ::TrackMouseEvent(&track) != FALSE;
}

void CellTips::OnPointer(POINT at) {
    // Moves within one cell keep the tip. Going from row 3, column 1 to column 2 hides it, and so
    // does going off the rows, where CellAt gives nullopt.
    if (shown_ && CellAt(at) != shown_) {
        Hide();
    }
    Watch();
}

void CellTips::OnRest(POINT at) {
    // A rest is told once: the next move watches for the next one.
    watching_ = false;
    const auto cell = CellAt(at);
    const auto tip = cell ? tipOf_(*cell) : std::nullopt;
    // A cell without a tip also takes away one still showing.
    if (tip_ == nullptr || !tip || tip->empty()) {
        Hide();
        return;
    }
    text_ = win32::Widen(*tip);
    TOOLINFOW tool = ToolOf(owner_, list_);
    tool.lpszText = text_.data();
    ::SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The mouse message counts from the list's corner, the tooltip from the screen's. A pointer at
    // 300, 200 on the screen gets its tip at 316, 216, clear of the pointer.
    POINT screen = at;
    ::ClientToScreen(list_, &screen);
    ::SendMessageW(tip_, TTM_TRACKPOSITION, 0,
                   MAKELPARAM(screen.x + kTipOffset, screen.y + kTipOffset));
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    shown_ = cell;
}

void CellTips::Hide() {
    // Hiding twice does no harm: with nothing shown, no message is sent.
    if (!shown_ || tip_ == nullptr) {
        shown_.reset();
        return;
    }
    TOOLINFOW tool = ToolOf(owner_, list_);
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    shown_.reset();
}

std::optional<Cell> CellTips::CellAt(POINT at) const {
    LVHITTESTINFO hit{};
    hit.pt = at;
    // The hit test gives -1 off the items; the flags are checked as well, so that only a point on
    // an item counts as a cell.
    if (::SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 ||
        hit.iItem < 0 || (hit.flags & LVHT_ONITEM) == 0) {
        return std::nullopt;
    }
    return Cell{static_cast<std::size_t>(hit.iItem), hit.iSubItem};
}

}  // namespace fancfg::win32_windows
