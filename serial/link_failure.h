#pragma once
// A failure of the port as the worker reports it: what failed, on which port and, for an open,
// the step it stopped at and the system's error number. The transport words none of it; whoever
// receives it chooses what the user is told.

#include <cstdint>
#include <string>

#include "serial/port.h"

namespace fancfg::serial {

enum class LinkFailureKind : std::uint8_t {
    OpenFailed,   // open: the path, the step and its error
    WriteFailed,  // the open port did not take a frame
    CloseFailed,  // the open port would not close
    LinkLost,     // the link failed under an open port, which has been closed
};

struct LinkFailure {
    LinkFailureKind kind = LinkFailureKind::OpenFailed;
    // The port name of the request being served ("COM1" or a device path).
    std::string port;
    // OpenFailed: where the open stopped. The other kinds leave it empty: their ports say only
    // that they failed.
    OpenError open{};
};

}  // namespace fancfg::serial
