#pragma once
// A flag another thread can wait for in the system's own wait, together with a device, a socket
// or other such flags: an eventfd on Linux (readable in poll() while raised), a manual-reset
// event on Windows (signalled for WaitForMultipleObjects while raised). It stays raised until it
// is lowered, however many times it was raised; looking at it does not lower it.

#ifdef _WIN32
#include "win32/unique_handle.h"
#else
#include "posix/unique_fd.h"
#endif

namespace fancfg::posix {

class WaitableFlag {
  public:
#ifdef _WIN32
    using Native = HANDLE;
#else
    using Native = int;
#endif

    WaitableFlag();  // throws std::system_error when the system refuses one
    WaitableFlag(const WaitableFlag&) = delete;
    WaitableFlag& operator=(const WaitableFlag&) = delete;

    // From any thread.
    void Raise();
    // Without blocking or lowering it.
    bool IsRaised() const;
    // Without blocking: true when it was raised, and it is lowered now. On Windows a raise that
    // falls between the look and the lowering is lowered with it: after lowering, a caller looks
    // at what the flag was raised for.
    bool Lower();
    Native NativeHandle() const {
        return native_.Get();
    }

  private:
#ifdef _WIN32
    win32::UniqueHandle native_;
#else
    UniqueFd native_;
#endif
};

}  // namespace fancfg::posix
