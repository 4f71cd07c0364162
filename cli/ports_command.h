#pragma once

#include "cli/command_context.h"

namespace fancfg::cli {

// fancfg-cli ports: the serial devices present, one a line or (--json) one JSON list.
int RunPorts(const CommandContext& context);

}  // namespace fancfg::cli
