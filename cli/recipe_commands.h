#pragma once

#include <string>

#include "cli/cli_app.h"
#include "cli/usage.h"

namespace fancfg::cli {

// fancfg-cli recipe release, approve, list and show (`action`), on the journal --journal names.
// Returns the exit status: 0 done, 2 refused or bad usage (nothing changed), 3 the journal
// could not be read or written.
int RunRecipe(const std::string& action, const Arguments& a, const CliStreams& streams);

}  // namespace fancfg::cli
