#pragma once

#include <span>
#include <string>
#include <string_view>

#include "serial/port_names.h"

namespace fancfg::app_win32 {

// What fancfg.exe's command line asks for: the options of the Linux panel that mean something on
// Windows (no simulated controller, no toolkit options).
struct CommandLine {
    enum class Action { Run, Help, Version, ListPorts, Error };
    Action action = Action::Run;
    // COMn names the system's own port unless a mapping says otherwise.
    serial::PortNameMap portNames;
    std::string logPath;  // --log: where the communication log is appended; empty: nowhere
    std::string journal;  // --journal as given; empty: the default journal file
    std::string error;    // for Action::Error: what was wrong, one line
};

CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string UsageText(std::string_view program);
std::string VersionLine();

}  // namespace fancfg::app_win32
