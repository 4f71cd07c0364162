#include <system_error>

#include "port_discovery/news_signal.h"

namespace fancfg::port_discovery {

namespace {

// CreateEventW says "none" with a null handle, UniqueHandle with INVALID_HANDLE_VALUE.
// Manual reset: a wait that sees the news leaves it for Take, which resets it.
HANDLE NewManualResetEvent() {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "CreateEventW");
    }
    return event;
}

}  // namespace

NewsSignal::NewsSignal() : native_(NewManualResetEvent()) {}

void NewsSignal::Raise() {
    ::SetEvent(native_.Get());
}

bool NewsSignal::Take() {
    // News raised between the look and the reset is news the caller's next reading covers.
    if (::WaitForSingleObject(native_.Get(), 0) != WAIT_OBJECT_0) {
        return false;
    }
    ::ResetEvent(native_.Get());
    return true;
}

}  // namespace fancfg::port_discovery
