#pragma once

namespace fancfg::platform {
class Dialog;
}

namespace fancfg::panel {

// Gives each control of the panel the name and description the core says a screen reader
// speaks (panel_core/accessible_names.h); a list's row label becomes its buddy. Nothing visible
// changes.
void NameControlsForScreenReaders(platform::Dialog& panel);

}  // namespace fancfg::panel
