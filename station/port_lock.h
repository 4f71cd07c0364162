#pragma once
// One station per fixture port: a second station given a port another one runs on would write
// the same units at the same time. The lock is a file of the port's in the temporary folder,
// locked while the station runs and let go by the system when it ends, however it ends.

#include <memory>
#include <string>

namespace fancfg::station {

class PortLock {
  public:
    // Takes the lock of `device` (its canonical path); null with `error` in words when another
    // station holds it or the lock cannot be made.
    static std::unique_ptr<PortLock> Take(const std::string& device, std::string& error);

  private:
    struct Held;
    struct Key {
        explicit Key() = default;
    };

  public:
    PortLock(Key, std::unique_ptr<Held> held);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

  private:
    std::unique_ptr<Held> held_;
};

}  // namespace fancfg::station
