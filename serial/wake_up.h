#pragma once
// A one-way signal that ends a port's wait for its line, so that a read blocked on the device or
// socket can wait for both at once (posix::WaitableFlag: an eventfd on Linux, a manual-reset
// event on Windows). Once signalled it stays signalled: it tells the worker to stop, and a stop
// is never taken back.

#include "posix/waitable_flag.h"

namespace fancfg::serial {

class WakeUp {
  public:
    using Native = posix::WaitableFlag::Native;

    WakeUp() = default;  // throws std::system_error when the system refuses one

    void Signal() { flag_.Raise(); }
    bool IsSignalled() const { return flag_.IsRaised(); }
    Native NativeHandle() const { return flag_.NativeHandle(); }

  private:
    posix::WaitableFlag flag_;
};

}  // namespace fancfg::serial
