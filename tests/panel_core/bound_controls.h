#pragma once

#include <vector>

#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core::testing {

// Every control the parameter bindings name, for a fake view that has the parameter rows.
inline std::vector<int> BoundControls() {
    return {kRowControls.begin(), kRowControls.end()};
}

}  // namespace fancfg::panel_core::testing
