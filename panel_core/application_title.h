#pragma once

#include <string_view>

namespace fancfg::panel_core {

// The caption of the panel's window and of every box it shows, on every toolkit.
inline constexpr std::string_view kApplicationTitle = "Morvane Fan Configuration Utility";

}  // namespace fancfg::panel_core
