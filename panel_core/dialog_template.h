#pragma once
// Dialog template 102: the panel's window and its 122 controls, as data.

#include <cstddef>

#include "panel_core/dialog_spec.h"

namespace fancfg::panel_core {

inline constexpr std::size_t kPanelControlCount = 122;

// Every control in template order, which is also the tab order.
const DialogSpec& PanelTemplate();

}  // namespace fancfg::panel_core
