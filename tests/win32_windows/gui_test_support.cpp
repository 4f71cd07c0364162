/*
 * Drives real windows from a test and reads them back. Clicks, keys and text are given as sent
 * messages, which the control has handled by the time the call returns; posted ones wait until
 * Pump or PumpUntil dispatches them. WindowHandOff carries work between threads: functions are
 * queued under a mutex, a message is posted to a hidden window, and its procedure runs the queue
 * on the thread that made it. A test therefore has to pump on that thread before it looks for what
 * another thread has caused.
 */
#include "tests/win32_windows/gui_test_support.h"

#include <commctrl.h>

#include <future>
#include <stdexcept>

#include "tests/support/wait_until.h"
#include "win32/wide_text.h"

namespace fancfg::win32_windows::testing {
namespace {

// Numbers from WM_APP up are left to the program, so this one meets no message of the system.
constexpr UINT kRunQueued = WM_APP + 1;
constexpr wchar_t kHandOffClass[] = L"FancfgTestHandOff";

}  // namespace

// Handles what is waiting and returns without blocking. The null window takes in the messages of
// every window of this thread, the hand-off's hidden one among them.
void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Pump is passed along so that messages are handled during the wait; a bare sleep would leave
// posted work undone and the condition unmet.
bool PumpUntil(const std::function<bool()>& condition) {
    return test_support::WaitUntil(condition, test_support::kWaitDeadline, Pump);
}

// The thread is kept because a window's messages go to the thread that made it: whoever makes the
// hand-off has to pump for it.
WindowHandOff::WindowHandOff() : thread_(::GetCurrentThreadId()) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowHandOff::Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHandOffClass;
    ::RegisterClassExW(&windowClass);
    // The window is message-only, so it never shows. A later hand-off finds the class already
    // registered, so the check is on the window and not on the registration.
    window_ = ::CreateWindowExW(0, kHandOffClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        throw std::runtime_error("the hand-off's window could not be made");
    }
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The pointer is cleared first, so a message that comes during the destruction finds no object to
// call. DestroyWindow works only on the thread that made the window.
WindowHandOff::~WindowHandOff() {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

// The object is found through the window's user data, which is null until the constructor has
// stored it and again once the destructor has cleared it; a message then does nothing.
LRESULT CALLBACK WindowHandOff::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunQueued) {
        if (auto* self =
                reinterpret_cast<WindowHandOff*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->RunQueued();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// One message empties the queue. Of three functions posted while the thread was busy, the first
// message runs all three, and the other two messages find nothing left.
void WindowHandOff::RunQueued() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (queued_.empty()) {
                return;
            }
            work = std::move(queued_.front());
            queued_.pop_front();
        }
        // Run with the mutex released, so the work may itself call Post; what it adds is run by
        // this same loop.
        work();
    }
}

bool WindowHandOff::Post(std::function<void()> work) {
    {
        // Queued before the message is posted, so the message cannot arrive ahead of its work.
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(work));
    }
    return ::PostMessageW(window_, kRunQueued, 0, 0) != FALSE;
}

// On the hand-off's own thread the work runs at once, since waiting there would block the one
// thread that empties the queue. From another thread this blocks until that thread pumps, so it
// must not be joining the caller meanwhile.
bool WindowHandOff::RunAndWait(std::function<void()> work) {
    if (::GetCurrentThreadId() == thread_) {
        work();
        return true;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    if (!Post([&] {
            work();
            done.set_value();
        })) {
        return false;
    }
    finished.wait();
    return true;
}

HWND Control(HWND window, int id) {
    return ::GetDlgItem(window, id);
}

// The buffer holds 4095 characters and the closing null; a longer text is cut.
std::string TextOf(HWND window) {
    wchar_t text[4096] = {};
    ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return win32::Narrow(text);
}

std::vector<std::string> Headers(HWND list) {
    const auto header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<std::string> headers;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&item));
        headers.push_back(win32::Narrow(text));
    }
    return headers;
}

int RowCount(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

std::string CellText(HWND list, int row, int column) {
    wchar_t text[4096] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return win32::Narrow(text);
}

// The search starts after the row it is given, so -1 begins at row 0 and each row found begins the
// next search. The list answers -1 when none is left.
std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    for (int row = -1;
         (row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                LVNI_SELECTED))) >= 0;) {
        rows.push_back(row);
    }
    return rows;
}

// Index -1 means every row, here with the selected bit cleared, so earlier selections go first and
// an empty list leaves nothing selected.
void Select(HWND list, std::initializer_list<int> rows) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED;
    for (const int row : rows) {
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&state));
    }
}

// The count per page is of rows wholly visible: with row 10 on top and 20 to a page, rows 10 to 29
// are in sight.
bool RowInSight(HWND list, int row) {
    const auto top = static_cast<int>(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const auto perPage = static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    return row >= top && row < top + perPage;
}

void Type(HWND edit, std::string_view text) {
    for (const wchar_t c : win32::Widen(text)) {
        ::SendMessageW(edit, WM_CHAR, c, 1);
    }
}

// From 0 to -1 selects the whole text, and the backspace deletes it as a user would, so the change
// is noticed like typing.
void Erase(HWND edit) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 1);
}

void Press(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
}

// The high bit, 0x80, marks Ctrl as held in this thread's key state, where a window looks for it
// when the key arrives. The state is put back afterwards, or later keys would count as Ctrl keys.
void PressWithControl(HWND window, WORD key) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE before = keys[VK_CONTROL];
    keys[VK_CONTROL] |= 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageW(window, WM_KEYDOWN, key, 1);
    ::SendMessageW(window, WM_KEYUP, key, 1);
    keys[VK_CONTROL] = before;
    ::SetKeyboardState(keys);
}

void RestOn(HWND list, int row, int column) {
    RECT cell{};
    // The RECT carries the question as well as the answer: top holds the column and left the part
    // wanted, until the message overwrites them.
    cell.top = column;
    cell.left = LVIR_LABEL;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&cell));
    const int x = (cell.left + cell.right) / 2;
    const int y = (cell.top + cell.bottom) / 2;
    ::SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ::SendMessageW(list, WM_MOUSEHOVER, 0, MAKELPARAM(x, y));
}

bool ClickBox(HWND list, int row) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&bounds));
    const int y = (bounds.top + bounds.bottom) / 2;
    // The box is found by asking the list what lies at each of 64 pixels from the row's left edge,
    // and the first that counts as the state icon is clicked. A row without one gives false.
    for (int x = bounds.left; x < bounds.left + 64; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        if (::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row &&
            (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
            ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            return true;
        }
    }
    return false;
}

int BoxState(HWND list, int row) {
    const auto state = static_cast<UINT>(
        ::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    // The state image's number sits in bits 12 to 15, so 0x2000 comes out as 2.
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

std::string ClipboardText() {
    if (!::OpenClipboard(nullptr)) {
        // A text and not an empty string, so that a failed comparison shows the cause.
        return "(the clipboard could not be opened)";
    }
    std::string text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        // The memory stays the clipboard's own, so it is copied while locked and never freed here.
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = win32::Narrow(wide);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

}  // namespace fancfg::win32_windows::testing
