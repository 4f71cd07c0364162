#pragma once

namespace fancfg::platform {
class Dialog;
}

namespace fancfg::panel {

// The common keys for the panel's file and read-back buttons: Ctrl+O "Open File", Ctrl+S
// "Save As File", F5 "Get All". Each does what a click does, only while its button is enabled.
void AddKeyboardShortcuts(platform::Dialog& panel);

}  // namespace fancfg::panel
