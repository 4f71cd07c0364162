#pragma once

#include "cli/command_context.h"

namespace fancfg::cli {

// fancfg-cli recipe release, approve, list and show, on the journal --journal names. Each
// returns the exit status: 0 done, 2 refused or bad usage (nothing changed), 3 the journal
// could not be read or written.
int RunRecipeRelease(const CommandContext& context);
int RunRecipeApprove(const CommandContext& context);
int RunRecipeList(const CommandContext& context);
int RunRecipeShow(const CommandContext& context);

}  // namespace fancfg::cli
