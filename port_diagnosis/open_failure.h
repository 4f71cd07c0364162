#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

#ifndef _WIN32
#include "device_holders/device_holders.h"
#endif
#include "port_discovery/port_discovery.h"
#include "serial/port.h"

namespace fancfg::port_diagnosis {

// What the transport reports of a failed open: the path, the step that failed and its errno.
using OpenStep = serial::OpenStep;
using OpenFailure = serial::OpenError;

// What went wrong in words, and what the technician can do about it.
struct Explanation {
    std::string cause;
    std::string fix;
    // The cause, then the fix on the next line.
    std::string Text() const;
};

// What a device that could not be opened at all (OpenStep::Open) amounts to, from the system's
// own error number: errno on Linux, a system error code on Windows. The explanations and
// fancfg-cli's one-line problem both start from this, so the two systems' numbers never mix.
enum class OpenRefusal {
    Missing,     // no such device
    Denied,      // the user may not open it
    InUse,       // another program has it
    NoHardware,  // the name is there, the device behind it is not
    NotSerial,   // something that is no device (a folder)
    Other,
};
OpenRefusal RefusalOf(const OpenFailure& failure);

// Explains why the device could not be opened, from what the system shows: the node and its
// group, the user's groups, the processes and locks holding it (/proc), the serial devices that
// do exist. Run it after the failed attempt has let go of the device.
Explanation ExplainOpenFailure(const OpenFailure& failure,
                               const port_discovery::PortDiscovery& discovery);
// The same with the system's device list.
Explanation ExplainOpenFailure(const OpenFailure& failure);
// Why a device could not be opened, on one line, as fancfg-cli reports it: the path and what
// failed ("/dev/ttyUSB0 is in use"), then the same cause and fix the panel shows below its
// message.
std::string OpenFailureLine(const OpenFailure& failure);
// The cause and the fix as the lines shown below a failed open's message: what the panel and
// fancfg-cli give the serial client as its explainer.
std::string ExplainOpenFailureText(const OpenFailure& failure);

#ifndef _WIN32  // groups, /proc and lock files are Linux's
// Whether the user may use a group's devices: in this session, only after a new login (added to
// the group database since the session began), or not at all.
enum class GroupMembership { Active, AfterNextLogin, None };
GroupMembership Membership(gid_t group, std::span<const gid_t> sessionGroups,
                           std::span<const gid_t> databaseGroups);

// Who holds a device, as the explanations name it.
using device_holders::FindHolders;
using device_holders::Holder;

#endif

}  // namespace fancfg::port_diagnosis
