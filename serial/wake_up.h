#pragma once
// A one-way signal that ends a port's wait for its line: an eventfd on Linux, a manual-reset
// event on Windows, so that a read blocked on the device or socket can wait for both at once.
// Once signalled it stays signalled: it tells the worker to stop, and a stop is never taken
// back.

#ifdef _WIN32
#include "win32/unique_handle.h"
#else
#include "posix/unique_fd.h"
#endif

namespace fancfg::serial {

class WakeUp {
  public:
#ifdef _WIN32
    using Native = HANDLE;  // waitable with WaitForSingleObject / WaitForMultipleObjects
#else
    using Native = int;  // readable in poll() once signalled
#endif

    WakeUp();  // throws std::system_error when the system refuses one
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    void Signal();
    bool IsSignalled() const;
    Native NativeHandle() const {
        return native_.Get();
    }

  private:
#ifdef _WIN32
    win32::UniqueHandle native_;
#else
    posix::UniqueFd native_;
#endif
};

}  // namespace fancfg::serial
