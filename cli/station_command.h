#pragma once

#include <vector>

#include "cli/cli_app.h"
#include "cli/port_lookup.h"
#include "cli/report.h"
#include "comm_log/comm_log.h"
#include "journal/journal.h"
#include "port_discovery/port_discovery.h"

namespace fancfg::cli {

// fancfg-cli station NAME[@REV]: one fixture per port, each unit written with the released
// recipe's values from the journal as `write` writes a file, the operator's page served until
// the station is stopped. `record`: the line's record for --log, or null; `results`: --results,
// a row per unit (closed when not asked for); `discovery`: its hot-plug news, where the machine
// has them, make the fixtures look at their ports at once.
int RunStation(const Arguments& a, const std::vector<ResolvedPort>& ports,
               journal::Journal* journal, const CliStreams& streams, comm_log::CommLog* record,
               ResultsFile& results, const port_discovery::PortDiscovery& discovery);

}  // namespace fancfg::cli
