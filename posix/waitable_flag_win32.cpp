#include <system_error>

#include "posix/waitable_flag.h"

namespace fancfg::posix {

namespace {

// CreateEventW says "none" with a null handle, UniqueHandle with INVALID_HANDLE_VALUE.
// Manual reset: a wait that sees the flag leaves it raised for the next look.
HANDLE NewManualResetEvent() {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "CreateEventW");
    }
    return event;
}

}  // namespace

WaitableFlag::WaitableFlag() : native_(NewManualResetEvent()) {}

void WaitableFlag::Raise() {
    ::SetEvent(native_.Get());
}

bool WaitableFlag::IsRaised() const {
    return ::WaitForSingleObject(native_.Get(), 0) == WAIT_OBJECT_0;
}

bool WaitableFlag::Lower() {
    if (!IsRaised()) {
        return false;
    }
    ::ResetEvent(native_.Get());
    return true;
}

}  // namespace fancfg::posix
