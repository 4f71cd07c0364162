#pragma once
// The control wrappers address a view of the core's; the dialog is one.
#include "panel_core/controls.h"

namespace fancfg::platform {
using panel_core::Button;
using panel_core::ComboBox;
using panel_core::ControlRef;
using panel_core::StaticText;
using panel_core::Trackbar;
}  // namespace fancfg::platform
