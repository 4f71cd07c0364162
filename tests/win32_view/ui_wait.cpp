/*
 * Keeps a test's thread running its messages while it waits, and acts on dialog boxes that block
 * the test's own code. RunMessagesUntil is the loop for a test that still has control.
 * WhenBoxShown is for a call that does not return while its box is up: a timer on a hidden window
 * is served by the box's own loop, and each tick searches until a window is found or the deadline
 * has passed. The remaining functions read texts and classes from windows.
 */
#include "tests/win32_view/ui_wait.h"

#include <algorithm>

#include "win32_view/message_window.h"

namespace fancfg::win32_view::test {
namespace {

struct BoxSearch {
    // Null accepts a box of any owner.
    HWND owner;
    HWND except;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first match is the one kept.
BOOL CALLBACK Consider(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<BoxSearch*>(context);
    if (window != search.except && ::IsWindowVisible(window) != FALSE &&
        ClassOf(window) == L"#32770" &&
        (search.owner == nullptr || ::GetWindow(window, GW_OWNER) == search.owner)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectText(HWND window, LPARAM context) {
    auto& texts = *reinterpret_cast<std::wstring*>(context);
    texts += TextOf(window);
    texts += L"\n";
    return TRUE;
}

}  // namespace

// The condition is checked after the queue is emptied and before the deadline, so even a deadline
// of zero runs the waiting messages once and can still return true.
bool RunMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Woken by the next message, or after a while to look at the condition again.
        ::MsgWaitForMultipleObjectsEx(0, nullptr,
                                      static_cast<DWORD>(std::min<long long>(left.count(), 20)),
                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

HWND FindBox(HWND owner, HWND except) {
    BoxSearch search{owner, except};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Consider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

WhenBoxShown::WhenBoxShown(HWND owner, std::function<void(HWND box)> act, HWND except)
    : WhenBoxShown([owner, except] { return FindBox(owner, except); }, std::move(act)) {}

WhenBoxShown::WhenBoxShown(std::function<HWND()> find, std::function<void(HWND window)> act)
    : find_(std::move(find)),
      act_(std::move(act)),
      deadline_(std::chrono::steady_clock::now() + kDeadline) {
    // The window gets `this` so that WindowProc can find the object again from its user data.
    window_ = MakeMessageWindow(L"fancfg.test.WhenBoxShown", &WhenBoxShown::WindowProc, this);
    timer_ = ::SetTimer(window_, 1, 20, nullptr);
}

WhenBoxShown::~WhenBoxShown() {
    // The timer goes first and the pointer next, so a message arriving during the destruction
    // finds no object to call.
    Stop();
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

void WhenBoxShown::Stop() {
    if (timer_ != 0) {
        ::KillTimer(window_, timer_);
        timer_ = 0;
    }
}

LRESULT CALLBACK WhenBoxShown::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (auto* self =
                reinterpret_cast<WhenBoxShown*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->Look();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void WhenBoxShown::Look() {
    if (acted_ || gaveUp_) {
        return;
    }
    if (const HWND box = find_()) {
        // Marked and stopped before `act_` runs, because `act_` may run messages itself and a
        // further tick would otherwise act twice.
        acted_ = true;
        Stop();
        act_(box);
        return;
    }
    if (std::chrono::steady_clock::now() > deadline_) {
        gaveUp_ = true;
        Stop();
    }
}

std::wstring TextOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One more for the terminator: "Open" needs 5 characters, and the 4 reported as copied become
    // the final length.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// EnumChildWindows also visits children of children; each text is followed by a line break.
std::wstring AllTexts(HWND box) {
    std::wstring texts;
    ::EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

}  // namespace fancfg::win32_view::test
