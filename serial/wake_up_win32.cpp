/*
 * Backs the stop signal with a Win32 event that the constructor creates, Signal sets and
 * IsSignalled polls without blocking.
 */
#include <system_error>

#include "serial/wake_up.h"

namespace fancfg::serial {

namespace {

// CreateEventW says "none" with a null handle, UniqueHandle with INVALID_HANDLE_VALUE.
HANDLE NewManualResetEvent() {
    // Manual reset (TRUE) keeps the event set after a successful wait, so checking it never uses
    // the signal up.
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "CreateEventW");
    }
    return event;
}

}  // namespace

WakeUp::WakeUp() : native_(NewManualResetEvent()) {}

void WakeUp::Signal() {
    ::SetEvent(native_.Get());
}

bool WakeUp::IsSignalled() const {
    return ::WaitForSingleObject(native_.Get(), 0) == WAIT_OBJECT_0;
}

}  // namespace fancfg::serial
