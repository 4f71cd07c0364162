#pragma once
// How the panel words what the controller reported: the rules that turn a reply's value into the
// text of a result column. Shared by the panel and by everything that explains the link in words.

#include <cstdint>
#include <string>
#include <string_view>

namespace fancfg::protocol {

// Threshold readings carry the unit of the input mode (0 Analog Sensor: "75 Degrees", 1 PWM:
// "75 Percent"); other modes have none, and the number stands alone.
std::string ThresholdText(std::uint8_t inputSelection, std::uint8_t value);

// A number and its unit, one blank apart; the number alone when there is no unit.
std::string NumberInUnit(std::uint8_t value, std::string_view unit);

// The override input as a reply shows it: 1 is "+12vdc", anything else "Ground".
std::string_view OverrideInputText(std::uint8_t value);

// The PWM inversion as a reply shows it: "Yes" for 1, "No " (with its blank) for anything else.
std::string_view YesNoText(bool flag);

// The analog sensor by its full description, as the stored-configuration display shows it.
std::string_view AnalogSensorText(std::uint8_t index);

// What a result text shows for an index its list has no item for: "? " and the number.
std::string UnknownItemText(std::uint8_t index);

}  // namespace fancfg::protocol
