#pragma once

namespace fancfg::platform {
class Dialog;
}

namespace fancfg::panel {

// The keys of the core's table that click the panel's buttons (Ctrl+O "Open File", Ctrl+S
// "Save As File", F5 "Get All"). Each does what a click does, only while its button is enabled.
void AddKeyboardShortcuts(platform::Dialog& panel);

}  // namespace fancfg::panel
