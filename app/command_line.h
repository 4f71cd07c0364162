#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "serial/port_names.h"

namespace fancfg::app {

// What the command line asks for. Without options the program behaves as it always has: the
// panel, with COMn meaning /dev/ttyS(n-1).
struct CommandLine {
    enum class Action { Run, Help, Version, ListPorts, Error };
    Action action = Action::Run;
    serial::PortNameMap portNames;
    bool simulate = false;
    // Qt's own options, in the order given, for the toolkit to take.
    std::vector<std::string> toolkitArgs;
    std::string logPath;  // --log: where the communication log is appended; empty: nowhere
    std::string journal;  // --journal as given; empty: the default journal file
    std::string error;  // for Action::Error: what was wrong, one line
};

CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string UsageText(std::string_view program);
std::string VersionLine();

}  // namespace fancfg::app
