// fancfg-cli: configure, verify and test fan controllers from a script, on many ports at once.

#include <unistd.h>

#include "cli/cli_app.h"
#include "cli/program_start.h"
#include "port_discovery/port_discovery.h"

int main(int argc, char** argv) {
    const fancfg::cli::ProgramStart start(argc, argv);
    const auto discovery = fancfg::port_discovery::PortDiscovery::ForThisSystem();
    return fancfg::cli::RunCli(start.Arguments(), {stdout, stderr, ::isatty(STDERR_FILENO) == 1},
                               discovery);
}
