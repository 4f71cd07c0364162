#pragma once
// What fancfg-cli says on its streams outside a unit's report.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_app.h"

namespace fancfg::cli {

inline constexpr std::string_view kProgram = "fancfg-cli";

void Print(std::FILE* stream, std::string_view text);

// "fancfg-cli: TEXT" on standard error.
void Complain(const CliStreams& streams, std::string_view text);

// A command line refused: said on standard error; the exit status of bad usage.
int Usage(const CliStreams& streams, std::string_view message);

}  // namespace fancfg::cli
