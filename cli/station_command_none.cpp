// The Windows build has no production station: Debian packages cpp-httplib, which serves the
// operator's page, for Linux only (its header holds no implementation for another system).

#include <cstdio>
#include <string>

#include "cli/station_command.h"

namespace fancfg::cli {

int RunStation(const Arguments&, const std::vector<ResolvedPort>&, journal::Journal*,
               const CliStreams& streams, comm_log::CommLog*, ResultsFile&) {
    std::fputs(
        "fancfg-cli: this build has no station: its page server is built for Linux only; "
        "run the station on a Linux machine of the line\n",
        streams.err);
    return static_cast<int>(ExitStatus::BadUsage);
}

}  // namespace fancfg::cli
