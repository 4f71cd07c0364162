#pragma once
// The motor speeds the Testing group's slider offers, by input mode: the panel's slider takes its
// range from here, and fancfg-cli's `motor SPEED` takes the same range of the unit's mode.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {

struct MotorSpeedRange {
    int lowest = 0;
    int highest = 0;
    std::string_view unit;  // what a slider position stands for

    constexpr bool Holds(int speed) const { return speed >= lowest && speed <= highest; }
};

// By InputMode. CAN has no range of its own: its layout leaves the slider's range as it was.
inline constexpr std::array<std::optional<MotorSpeedRange>, kInputModeCount> kMotorSpeedRanges{
    MotorSpeedRange{70, 220, "degrees F"},
    MotorSpeedRange{0, 100, "percent"},
    std::nullopt,
};

// The range `mode`'s layout gives the slider; nothing when it keeps the one it had.
constexpr std::optional<MotorSpeedRange> SliderRangeOf(InputMode mode) {
    return kMotorSpeedRanges[static_cast<std::size_t>(mode)];
}

// The range a unit in `mode` takes. A CAN unit takes PWM's: every connection is laid out for PWM
// first, and the CAN layout keeps that range.
constexpr MotorSpeedRange MotorSpeedRangeOf(InputMode mode) {
    return SliderRangeOf(mode).value_or(*SliderRangeOf(InputMode::Pwm));
}

// From the lowest position of any mode to the highest.
constexpr MotorSpeedRange WidestMotorSpeedRange() {
    MotorSpeedRange widest{MotorSpeedRangeOf(InputMode::AnalogSensor)};
    for (const auto& range : kMotorSpeedRanges) {
        if (range) {
            widest.lowest = std::min(widest.lowest, range->lowest);
            widest.highest = std::max(widest.highest, range->highest);
        }
    }
    return widest;
}

// "0 to 100 (percent)".
inline std::string MotorSpeedRangeText(const MotorSpeedRange& range) {
    return std::to_string(range.lowest) + " to " + std::to_string(range.highest) + " (" +
           std::string(range.unit) + ")";
}

// The input mode's name as the Input Selection list shows it ("PWM").
constexpr std::string_view InputModeName(InputMode mode) {
    return kInputSelectionItems[static_cast<std::size_t>(mode)];
}

}  // namespace fancfg::protocol
