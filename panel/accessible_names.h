#pragma once

namespace fancfg::platform {
class Dialog;
}

namespace fancfg::panel {

// Gives each control of the panel a name and a description that a screen reader can speak,
// taken from the row the control sits in ("Verify Ignition Input", not "Verify"), so that the
// eleven Verify buttons, the lists and the slider can be told apart without seeing the panel.
// Nothing visible changes.
void NameControlsForScreenReaders(platform::Dialog& panel);

}  // namespace fancfg::panel
