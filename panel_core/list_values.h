#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/parameter_table.h"

namespace fancfg::panel_core {

// Which item of a parameter's list stands for a value, and which value an item stands for, both
// from the parameter's row: an item's position is its value, except in a threshold list, whose
// items are the row's numbers in order. A threshold list is always filled with the Analog Sensor
// numbers (the only mode that offers them), so those are the numbers a position counts.

// The list position that shows `value`; -1 when no item stands for it (a threshold between or
// past the numbers, however its digits begin).
int ItemOfValue(const protocol::ParameterRow& row, std::uint8_t value);

// The value the item at `position` stands for; nothing for no selection and for the blank item
// after a threshold list's numbers.
std::optional<std::uint8_t> ValueOfItem(const protocol::ParameterRow& row, int position);

// The items the layout fills the parameter's list with, whatever the source: the Analog Sensor
// mode's, the only mode that offers thresholds (every other list is alike in all modes).
std::vector<std::string> FilledItems(const protocol::ParameterRow& row);

// The text of the item at `position` as the layout fills the parameter's list (a threshold list's
// blank item after its numbers); empty for no item.
std::string ItemText(const protocol::ParameterRow& row, int position);

}  // namespace fancfg::panel_core
