// fancfg-cli: configure, verify and test fan controllers from a script, on many ports at once.

#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <csignal>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "port_discovery/port_discovery.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as on Linux, lines ending in LF, for the scripts that read them.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#else
    // A file that cannot take more (a pipe whose reader is gone, the file size limit) must fail
    // the write, which the tool reports, rather than kill it in the middle of writing a unit's
    // configuration.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto discovery = fancfg::port_discovery::PortDiscovery::ForThisSystem();
    return fancfg::cli::RunCli(args, {stdout, stderr, ::isatty(STDERR_FILENO) == 1}, discovery);
}
