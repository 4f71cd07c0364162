#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

#include "port_discovery/port_discovery.h"

namespace fancfg::port_diagnosis {

// Where an attempt to open a serial device stopped.
enum class OpenStep {
    Open,           // open() of the path
    TerminalCheck,  // the device took no terminal request: it is no tty
    Lock,           // another opener holds the device's lock
    Exclusive,      // the device could not be claimed for this opener alone
};

struct OpenFailure {
    std::string path;
    OpenStep step = OpenStep::Open;
    int error = 0;  // errno of the step
};

// What went wrong in words, and what the technician can do about it.
struct Explanation {
    std::string cause;
    std::string fix;
    // The cause, then the fix on the next line.
    std::string Text() const;
};

// Explains why the device could not be opened, from what the system shows: the node and its
// group, the user's groups, the processes and locks holding it (/proc), the serial devices that
// do exist. Run it after the failed attempt has let go of the device.
Explanation ExplainOpenFailure(const OpenFailure& failure,
                               const port_discovery::PortDiscovery& discovery);
// The same with the system's device list.
Explanation ExplainOpenFailure(const OpenFailure& failure);

// Whether the user may use a group's devices: in this session, only after a new login (added to
// the group database since the session began), or not at all.
enum class GroupMembership { Active, AfterNextLogin, None };
GroupMembership Membership(gid_t group, std::span<const gid_t> sessionGroups,
                           std::span<const gid_t> databaseGroups);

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

}  // namespace fancfg::port_diagnosis
