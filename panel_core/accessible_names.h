#pragma once
// What a screen reader is told each control of the panel is: a name taken from the row the
// control sits in ("Verify Ignition Input", not "Verify") and a sentence on what it does, so that
// the eleven Verify buttons, the lists and the slider can be told apart without seeing the panel.
// Nothing visible changes. Each view hands these to its toolkit's accessibility.

#include <span>
#include <string>
#include <string_view>

#include "panel_core/dialog_table.h"

namespace fancfg::panel_core {

struct AccessibleName {
    int control;
    // A button whose caption changes with what it does has %1 where the caption goes ("%1 Port"
    // reads "Open Port" while it shows "Open").
    std::string name;
    std::string description;
};

// Every named control, the parameters' rows first (selector, Set, Verify, result), then the
// Desired Pressure row, then the controls outside the rows. Texts that name themselves (labels,
// group titles) are not among them.
std::span<const AccessibleName> AccessibleNames();
// The name of `control`, or null for a control that names itself.
const AccessibleName* AccessibleNameOf(int control);

// What the name tells beside itself.
enum class NameTells {
    NameOnly,
    // A text that shows a value keeps telling it: "<name>: <text>" once it holds any, since a
    // screen reader speaks a text's name and nothing else.
    ShownText,
    // The caption goes where the name has %1.
    Caption,
};
NameTells NameTellsOf(ControlKind kind);

// The name spoken for a control named `name` that shows `text` now.
std::string SpokenName(std::string_view name, NameTells tells, std::string_view text);

}  // namespace fancfg::panel_core
