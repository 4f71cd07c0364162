#pragma once

#include <string_view>

class QWidget;

namespace fancfg::platform {

// Names a control for screen readers by what it acts on, and says what it does; what the
// control shows does not change. What the name tells beside itself is the core's rule
// (panel_core::SpokenName): a text that shows a value (a result, the status line) keeps telling
// it, a button's name may take its caption for %1. A list's edit field is named with the list.
// An empty name keeps the one the control's own text gives.
void SetAccessibleLabel(QWidget& control, std::string_view name, std::string_view description);

// Brings a value text's or a button's spoken name up to date with its text; the dialog calls it
// whenever it sets a text.
void RefreshAccessibleLabel(QWidget& control);

}  // namespace fancfg::platform
