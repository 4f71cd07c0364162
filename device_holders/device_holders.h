#pragma once
// Who holds a device node, read from /proc and the lock directories: below both the advice on a
// failed open and the simulator, which must know when the last opener has let go.

#include <sys/types.h>

#include <string>
#include <vector>

namespace fancfg::device_holders {

// A process that holds a device: open, locked with flock or fcntl, or named in a UUCP lock file.
struct Holder {
    pid_t pid = 0;
    std::string program;  // its command name, as /proc tells it
    bool operator==(const Holder&) const = default;
};
// The processes that hold path, as far as this user may see them, most likely culprit first:
// lock holders (flock, fcntl, a UUCP lock file), then programs that have it open. The process
// on the other side of a pseudo-terminal (its master's owner) is no user of it and is left out.
std::vector<Holder> FindHolders(const std::string& path);

}  // namespace fancfg::device_holders
