#include "win32_view/ui_invoker.h"

#include "win32_view/message_window.h"

namespace fancfg::win32_view {
namespace {

constexpr UINT kWakeMessage = WM_APP + 1;

LRESULT CALLBACK WakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWakeMessage) {
        if (auto* queue = reinterpret_cast<panel_core::HandOffQueue*>(
                ::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            queue->Drain();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Win32UiInvoker::WakeWindow::WakeWindow()
    : window(MakeMessageWindow(L"fancfg.UiInvoker", &WakeProc, nullptr)) {}

Win32UiInvoker::WakeWindow::~WakeWindow() {
    if (window != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
}

// PostMessage never waits for the thread it wakes; a full queue of messages means the thread is
// far behind and will drain anyway.
Win32UiInvoker::Win32UiInvoker()
    : queue_([window = wakeWindow_.window] { ::PostMessageW(window, kWakeMessage, 0, 0); }) {
    ::SetWindowLongPtrW(wakeWindow_.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&queue_));
}

Win32UiInvoker::~Win32UiInvoker() {
    // Nothing is woken any more before the window goes.
    queue_.StopWaking();
    ::SetWindowLongPtrW(wakeWindow_.window, GWLP_USERDATA, 0);
}

}  // namespace fancfg::win32_view
