// A Windows build made without cpp-httplib's whole header has no production station: Debian's
// Linux package holds only its declarations, and scripts/fetch-httplib-source.sh brings the
// header from Debian's source package (scripts/test-windows.sh does).

#include <cstdio>
#include <string>

#include "cli/station_command.h"

namespace fancfg::cli {

int RunStation(const Arguments&, const std::vector<ResolvedPort>&, journal::Journal*,
               const CliStreams& streams, comm_log::CommLog*, ResultsFile&,
               const port_discovery::PortDiscovery&) {
    std::fputs(
        "fancfg-cli: this build has no station: its page server is built for Linux only; "
        "run the station on a Linux machine of the line\n",
        streams.err);
    return static_cast<int>(ExitStatus::BadUsage);
}

}  // namespace fancfg::cli
