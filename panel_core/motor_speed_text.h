#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fancfg::panel {

// The motor speed label: the number right-aligned in three characters, then the unit text as
// given, trailing blanks included ("  0 Percent", " 70 degrees F").
inline std::string MotorSpeedText(int value, std::string_view unit) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d", value);
    return std::string(number).append(unit);
}

}  // namespace fancfg::panel
