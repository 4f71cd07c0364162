#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "port_discovery/port_discovery.h"

namespace fancfg::cli {

struct CliStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Progress is one line kept up to date on a terminal, plain lines elsewhere.
    bool errIsTerminal = false;
};

// Runs fancfg-cli with the arguments that follow the program name; returns the exit status.
int RunCli(const std::vector<std::string>& args, const CliStreams& streams,
           const port_discovery::PortDiscovery& discovery);

}  // namespace fancfg::cli
