#pragma once
// Texts that count the parameters, as the table has them: a test that means "every parameter"
// says so, and does not break when a parameter is added.

#include <cstddef>
#include <string>

#include "protocol/parameter_table.h"

namespace fancfg::test_support {

// "n of N", N the number of parameters (and of a file's lines).
inline std::string OfAllParameters(std::size_t n) {
    return std::to_string(n) + " of " + std::to_string(protocol::kParameterCount);
}

// What Set All's summary says when every parameter was taken.
inline std::string AllTakenSummary() {
    return "Set All: " + OfAllParameters(protocol::kParameterCount) + " taken";
}

}  // namespace fancfg::test_support
