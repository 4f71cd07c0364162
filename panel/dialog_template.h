#pragma once
// Dialog template 102: the panel's window and its 122 controls, as data.

#include <cstddef>

#include "platform/dialog_template.h"

namespace fancfg::panel {

inline constexpr std::size_t kPanelControlCount = 122;

// Every control in template order, which is also the tab order.
const platform::DialogSpec& PanelTemplate();

}  // namespace fancfg::panel
