#pragma once
// The panel program's command line, one rule for every system's program: which options there
// are, what each takes and how a wrong one is told. Each system says what it takes beside them
// (the simulated controller, its toolkit's own options, Windows' "/?"); each keeps its own help
// text, which speaks of its own ports and folders.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "serial/port_names.h"

namespace fancfg::panel_core {

// What the command line asks for. Without options the program behaves as it always has: the
// panel, with COMn meaning the system's own port of that name.
struct PanelCommandLine {
    enum class Action { Run, Help, Version, ListPorts, Error };
    Action action = Action::Run;
    serial::PortNameMap portNames;
    bool simulate = false;  // --simulate, where the system's program offers it
    // The toolkit's own options, in the order given, for the toolkit to take.
    std::vector<std::string> toolkitArgs;
    std::string logPath;  // --log: where the communication log is appended; empty: nowhere
    std::string journal;  // --journal as given; empty: the default journal file
    std::string error;    // for Action::Error: what was wrong, one line
};

// What a system's program takes beside the options every panel takes.
struct SystemOptions {
    bool simulate = false;   // --simulate: a simulated controller in the process
    bool slashHelp = false;  // "/?" asks for the help too
    // The forms --journal takes, as its missing value is told ("PATH or none").
    std::string_view journalForms = "PATH or none";
    // How many arguments the toolkit option at args[0] makes up (1 or 2); nothing when args[0]
    // is none. Null: the program takes no toolkit options.
    std::function<std::optional<std::size_t>(std::span<const std::string_view>)> toolkitOption;
};

PanelCommandLine ParsePanelCommandLine(std::span<const std::string_view> args,
                                       const SystemOptions& system);

}  // namespace fancfg::panel_core
