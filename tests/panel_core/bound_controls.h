#pragma once

#include <vector>

#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core::testing {

// Every control the parameter bindings name, for a fake view that has the parameter rows.
inline std::vector<int> BoundControls() {
    std::vector<int> ids;
    for (const ParameterBinding& binding : kBindings) {
        for (const int id : {binding.selector, binding.set, binding.verify, binding.result}) {
            if (id != kNoControl) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

}  // namespace fancfg::panel_core::testing
