/*
 * Words single reported values for display, without shared state; ThresholdText picks the unit for
 * the input mode and leaves the joining to NumberInUnit.
 */
#include "protocol/reply_texts.h"

#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {

std::string NumberInUnit(std::uint8_t value, std::string_view unit) {
    // The byte is promoted to int here, so 75 becomes "75" and not the character with that code.
    std::string text = std::to_string(value);
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

std::string ThresholdText(std::uint8_t inputSelection, std::uint8_t value) {
    return NumberInUnit(value, kThresholdUnits[static_cast<std::size_t>(ModeOf(inputSelection))]);
}

std::string_view OverrideInputText(std::uint8_t value) {
    return value == 1 ? "+12vdc" : "Ground";
}

std::string_view YesNoText(bool flag) {
    return flag ? "Yes" : "No ";
}

std::string_view AnalogSensorText(std::uint8_t index) {
    // Indexes 0 to 2 have an item; 3 and above share the fallback text.
    if (index < kAnalogSelectionLongItems.size()) {
        return kAnalogSelectionLongItems[index];
    }
    return kAnalogSelectionOtherText;
}

std::string UnknownItemText(std::uint8_t index) {
    return "? " + std::to_string(index);
}

}  // namespace fancfg::protocol
