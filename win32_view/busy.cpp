/*
 * Nests wait-cursor requests: only the outermost begin marks the window with a property and saves
 * the cursor, and only the matching end undoes both; Pause wraps a sleep in such a pair.
 */
#include "win32_view/busy.h"

#include <thread>

#include "win32_view/wait_look.h"

namespace fancfg::win32_view {

Win32Busy::~Win32Busy() {
    if (depth_ > 0 && window_ != nullptr) {
        ::RemovePropW(window_, kWaitLookProperty);
    }
}

void Win32Busy::Show() {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void Win32Busy::BeginWait() {
    if (depth_++ == 0) {
        if (window_ != nullptr) {
            ::SetPropW(window_, kWaitLookProperty, reinterpret_cast<HANDLE>(1));
        }
        before_ = ::GetCursor();
    }
    Show();
}

void Win32Busy::EndWait() {
    // An end without a begin is ignored, so the depth never goes below zero.
    if (depth_ == 0) {
        return;
    }
    if (--depth_ == 0) {
        if (window_ != nullptr) {
            ::RemovePropW(window_, kWaitLookProperty);
        }
        ::SetCursor(before_);
    }
}

void Win32Busy::Pause(std::chrono::milliseconds duration) {
    BeginWait();
    // Deliberately no message processing: work the worker hands over waits until the pause is
    // over.
    std::this_thread::sleep_for(duration);
    EndWait();
}

}  // namespace fancfg::win32_view
