#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/panel_command_line.h"

namespace fancfg::app {

// What the command line asks for: the panel's options (panel_core/panel_command_line.h), with the
// simulated controller and Qt's own options beside them.
using CommandLine = panel_core::PanelCommandLine;

CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string UsageText(std::string_view program);
std::string VersionLine();

}  // namespace fancfg::app
