#pragma once
// Dialog template 102: the panel's window and its controls, as data.

#include <cstddef>

#include "panel_core/dialog_table.h"
#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core {

// The controls of no parameter row: the port line, the buttons of the whole record, the testing
// group, the Desired Pressure row, the groups and the notes beside the rows.
inline constexpr std::size_t kControlsBesideTheRows = 49;

// A parameter row's controls in the template: those its binding names, its label and "->", and
// the hidden "<-" beside a "Set" button.
constexpr std::size_t TemplateControlsOf(const ParameterBinding& row) {
    std::size_t count = 2;
    for (const int control : {row.selector, row.set, row.verify, row.result}) {
        count += control != kNoControl ? 1 : 0;
    }
    return count + (row.set != kNoControl ? 1 : 0);
}

inline constexpr std::size_t kPanelControlCount = [] {
    std::size_t count = kControlsBesideTheRows;
    for (const ParameterBinding& row : kBindings) {
        count += TemplateControlsOf(row);
    }
    return count;
}();

// Every control in template order, which is also the tab order.
const DialogSpec& PanelTemplate();

}  // namespace fancfg::panel_core
