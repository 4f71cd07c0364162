#pragma once

#include "cli/command_context.h"

namespace fancfg::cli {

// fancfg-cli history: the journal's entries, newest first (--since, --port, --raw, --json), or
// (--check) every entry against the journal's hash chain.
int RunHistory(const CommandContext& context);

}  // namespace fancfg::cli
