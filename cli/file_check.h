#pragma once

#include <optional>
#include <string>

#include "config_file/config_lines.h"

namespace fancfg::cli {

// Why a file cannot be written to a unit as it stands, naming the first such line and what it
// may hold; nothing when every line names a value the panel could show. A file with fewer than
// eleven lines passes only when `partial` (the unit's values are kept for the missing lines).
std::optional<std::string> CheckFileLines(const config_file::ConfigFileLines& lines, bool partial);

}  // namespace fancfg::cli
