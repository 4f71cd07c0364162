/*
 * Converts between list positions and parameter values, and supplies the texts of list items. Both
 * conversions ask NumbersOf which case applies: a row with a number range counts its positions in
 * steps from the first number, while in other rows position and value are equal. The two must stay
 * inverses, or a value shown in a list would be read back as another.
 */
#include "panel_core/list_values.h"

#include <cstddef>
#include <vector>

#include "protocol/value_lists.h"

namespace fancfg::panel_core {
namespace {

const protocol::NumberRange* NumbersOf(const protocol::ParameterRow& row) {
    for (const protocol::ValueList& list : row.lists) {
        if (list.numbers) {
            return &*list.numbers;
        }
    }
    return nullptr;
}

}  // namespace

int ItemOfValue(const protocol::ParameterRow& row, std::uint8_t value) {
    const protocol::NumberRange* numbers = NumbersOf(row);
    if (numbers == nullptr) {
        return value;
    }
    const int offset = value - numbers->first;
    // With numbers 50 to 90 in steps of 5, say, 60 is item 2, while 62 leaves a remainder and
    // gives -1.
    if (value < numbers->first || value > numbers->last || offset % numbers->step != 0) {
        return -1;
    }
    return offset / numbers->step;
}

std::optional<std::uint8_t> ValueOfItem(const protocol::ParameterRow& row, int position) {
    if (position < 0) {
        return std::nullopt;
    }
    const protocol::NumberRange* numbers = NumbersOf(row);
    if (numbers == nullptr) {
        return static_cast<std::uint8_t>(position);
    }
    const int value = numbers->first + position * numbers->step;
    // In that same range position 9 gives 95, past the last number: the blank item has no value.
    if (value > numbers->last) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::vector<std::string> FilledItems(const protocol::ParameterRow& row) {
    return protocol::ListItems(row, protocol::InputMode::AnalogSensor);
}

std::string ItemText(const protocol::ParameterRow& row, int position) {
    const std::vector<std::string> items = FilledItems(row);
    // A position equal to the size passes, since the blank item sits just after the filled ones.
    if (position < 0 || static_cast<std::size_t>(position) > items.size()) {
        return {};
    }
    if (static_cast<std::size_t>(position) == items.size()) {
        // The blank item a user's choice of the source appends to a threshold list.
        return row.HoldsNumber() ? std::string(protocol::kBlankThresholdItem) : std::string();
    }
    return items[static_cast<std::size_t>(position)];
}

}  // namespace fancfg::panel_core
