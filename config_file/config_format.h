#pragma once

#include <string>

#include "config_file/config_lines.h"

namespace fancfg::config_file {

// The file's text: each value as a decimal number followed by CR LF, kLineCount lines, nothing
// else.
std::string FormatConfigFile(const ConfigFileValues& values);

}  // namespace fancfg::config_file
