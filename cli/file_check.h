#pragma once

#include <string>
#include <variant>

#include "config_file/config_lines.h"
#include "config_file/file_meaning.h"

namespace fancfg::cli {

// What a file gives a unit, or why it cannot be written to one as it stands: the first line
// whose value is outside its list, with what that line may hold. A file with fewer than kLineCount
// lines passes only when `partial` (the unit's values are kept for the missing lines).
std::variant<config_file::FileMeaning, std::string> CheckFileLines(
    const config_file::ConfigFileLines& lines, bool partial);

}  // namespace fancfg::cli
