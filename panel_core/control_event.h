#pragma once

namespace fancfg::panel_core {

// What the user did to a control, as every view reports it to the core.
enum class ControlEvent {
    Clicked,    // push button or check box clicked
    SelChange,  // the user picked an item of a list
    Scroll,     // the user moved the trackbar (also once when a drag ends)
};

}  // namespace fancfg::panel_core
