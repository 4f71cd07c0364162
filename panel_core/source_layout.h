#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "panel_core/control_view.h"
#include "panel_core/value_marks.h"
#include "protocol/parameter_table.h"

namespace fancfg::panel_core {

// Why the panel is laid out for an input source: the user picked the source (the rows get
// their defaults), or a configuration was loaded (it brings its own values; nothing is selected).
enum class LayoutPurpose { UserChoice, LoadedConfiguration };

// What a source's layout asks of the panel beyond its rows.
struct SourceHabits {
    bool resetsInvertedOnChoice;  // the user's choice unchecks "Inverted"
    bool checksUseSensorOnLoad;   // a loaded configuration checks "Use Sensor" as well
};

// What a layout did that the panel's state must follow.
struct LaidOut {
    // The motor speed label it showed.
    std::string motorSpeedText;
    // For the user's choice: the default each row selected, by record byte, where its mirror
    // takes it.
    std::array<std::optional<std::uint8_t>, protocol::kParameterCount> defaults{};
};

// Input source 0 is the analog sensor, 1 PWM; any other value (no selection included) CAN.
SourceHabits HabitsOf(std::uint8_t source);

// Lays the rows that differ between sources and the motor speed slider out for `source`: which
// rows are switched on (where the source's mode carries their parameter), which lists are
// filled, emptied or unselected, and for the user's choice the defaults. A list the layout
// touches is tentative afterwards.
LaidOut LayOutSource(ControlView& view, panel::ValueMarks& marks, std::uint8_t source,
                     LayoutPurpose purpose);

}  // namespace fancfg::panel_core
