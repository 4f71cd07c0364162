#pragma once
// A signal that says "there is news" and is taken back when the news is read, so that a thread
// can wait for it together with a device database's own news and a stop (posix::WaitableFlag:
// an eventfd on Linux, a manual-reset event on Windows). serial::WakeUp is the one-way kind: a
// stop.

#include "posix/waitable_flag.h"

namespace fancfg::port_discovery {

class NewsSignal {
  public:
    using Native = posix::WaitableFlag::Native;

    NewsSignal() = default;  // throws std::system_error when the system refuses one

    // From any thread; news raised twice before it is taken is taken once.
    void Raise() { flag_.Raise(); }
    // Takes the news without blocking: true when some was raised since the last take. News
    // raised while it is taken may be taken with it: the caller reads after taking.
    bool Take() { return flag_.Lower(); }
    Native NativeHandle() const { return flag_.NativeHandle(); }

  private:
    posix::WaitableFlag flag_;
};

}  // namespace fancfg::port_discovery
