/*
 * Overwrites the result texts of the parameter bindings and then the firmware version, which is
 * blanked whatever the list holds.
 */
#include "panel_core/result_column.h"

#include <algorithm>

#include "panel_core/control_ids.h"
#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core {

void BlankResultColumn(ControlView& view, std::initializer_list<protocol::RecordByte> kept) {
    for (const ParameterBinding& row : kBindings) {
        // With an empty list nothing is found, so every row is blanked.
        if (std::find(kept.begin(), kept.end(), row.byte) == kept.end()) {
            view.SetText(row.result, kResultBlank);
        }
    }
    view.SetText(panel::id::kFirmwareVersion, kResultBlank);
}

}  // namespace fancfg::panel_core
