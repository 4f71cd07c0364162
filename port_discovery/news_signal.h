#pragma once
// A signal that says "there is news" and is taken back when the news is read: an eventfd on
// Linux, a manual-reset event on Windows, so that a thread can wait for it together with a
// device database's own news and a stop. (serial::WakeUp is the one-way kind: a stop.)

#ifdef _WIN32
#include "win32/unique_handle.h"
#else
#include "posix/unique_fd.h"
#endif

namespace fancfg::port_discovery {

class NewsSignal {
  public:
#ifdef _WIN32
    using Native = HANDLE;  // signalled for WaitForMultipleObjects until taken
#else
    using Native = int;  // readable in poll() until taken
#endif

    NewsSignal();  // throws std::system_error when the system refuses one
    NewsSignal(const NewsSignal&) = delete;
    NewsSignal& operator=(const NewsSignal&) = delete;

    // From any thread; news raised twice before it is taken is taken once.
    void Raise();
    // Takes the news without blocking: true when some was raised since the last take.
    bool Take();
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

}  // namespace fancfg::port_discovery
