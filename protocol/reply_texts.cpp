#include "protocol/reply_texts.h"

#include "protocol/value_lists.h"

namespace fancfg::protocol {

std::string ThresholdText(std::uint8_t inputSelection, std::uint8_t value) {
    switch (inputSelection) {
        case 0:
            return std::to_string(value) + " Degrees";
        case 1:
            return std::to_string(value) + " Percent";
        default:
            return std::to_string(value);
    }
}

std::string_view OverrideInputText(std::uint8_t value) {
    return value == 1 ? "+12vdc" : "Ground";
}

std::string_view YesNoText(bool flag) {
    return flag ? "Yes" : "No ";
}

std::string_view AnalogSensorText(std::uint8_t index) {
    if (index < kAnalogSelectionLongItems.size()) {
        return kAnalogSelectionLongItems[index];
    }
    return kAnalogSelectionOtherText;
}

std::string UnknownItemText(std::uint8_t index) {
    return "? " + std::to_string(index);
}

}  // namespace fancfg::protocol
