#pragma once

#include <span>
#include <string>
#include <string_view>

#include "panel_core/panel_command_line.h"

namespace fancfg::app_win32 {

// What fancfg.exe's command line asks for: the panel's options (panel_core/panel_command_line.h)
// that mean something on Windows, with "/?" for the help; no simulated controller, no toolkit
// options. COMn names the system's own port unless a mapping says otherwise.
using CommandLine = panel_core::PanelCommandLine;

CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string UsageText(std::string_view program);
std::string VersionLine();

}  // namespace fancfg::app_win32
