#pragma once

#include "posix/unique_fd.h"

namespace fancfg::serial {

using posix::UniqueFd;

// A one-way signal that a thread blocked in poll() can wait for next to its device. Once
// signalled it stays signalled: it tells the worker to stop, and a stop is never taken back.
class EventFd {
  public:
    EventFd();  // throws std::system_error when the kernel refuses an eventfd
    void Signal();
    bool IsSignalled() const;
    int Fd() const { return fd_.Get(); }

  private:
    UniqueFd fd_;
};

}  // namespace fancfg::serial
