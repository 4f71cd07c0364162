#pragma once
// What every subcommand is run with, and how one refuses its command line.

#include <string>

#include "cli/cli_app.h"
#include "cli/usage.h"
#include "port_discovery/port_discovery.h"

namespace fancfg::cli {

struct CommandContext {
    const Arguments& arguments;
    const CliStreams& streams;
    const port_discovery::PortDiscovery& discovery;
};

// Why a command line cannot be run: found before anything is sent to any unit.
struct UsageError {
    std::string message;
};

}  // namespace fancfg::cli
