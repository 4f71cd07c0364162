/*
 * Looks up parameter rows by name and turns value bytes into text. The input selection byte goes
 * through ModeOf to pick the row's list or unit for that mode; numbers get the unit, other values
 * are list positions checked against the list's size.
 */
#include "protocol/parameter_table.h"

#include <algorithm>
#include <cctype>

#include "protocol/reply_texts.h"

namespace fancfg::protocol {
bool SameLetters(std::string_view a, std::string_view b) {
    // Sizes are compared first because this form of std::equal reads as many characters of b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative char values, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const ParameterRow* FindRowByName(std::string_view name) {
    const auto found =
        std::find_if(kParameters.begin(), kParameters.end(),
                     [name](const ParameterRow& row) { return SameLetters(row.name, name); });
    return found == kParameters.end() ? nullptr : &*found;
}

// A mode that offers nothing, such as a threshold in PWM mode, gives an empty vector.
std::vector<std::string> ListItems(const ParameterRow& row, InputMode mode) {
    const ValueList& list = row.ListIn(mode);
    if (list.numbers) {
        return DegreeItems(list.numbers->first, list.numbers->last, list.numbers->step);
    }
    return {list.items.begin(), list.items.end()};
}

// Goes by the item list even for PlusTwelve and YesNo rows, so PwmInputInverted 0 reads "No" here
// but "No " from ReplyWords.
std::string ValueWords(const ParameterRow& row, std::uint8_t value, std::uint8_t inputSelection) {
    if (row.shown == ReplyShown::WithUnit) {
        return NumberInUnit(value, row.UnitIn(ModeOf(inputSelection)));
    }
    const auto items = row.ListIn(ModeOf(inputSelection)).items;
    if (value < items.size()) {
        return std::string(items[value]);
    }
    return row.pastListText.empty() ? UnknownItemText(value) : std::string(row.pastListText);
}

std::string ReplyWords(const ParameterRow& row, std::uint8_t value, std::uint8_t inputSelection) {
    switch (row.shown) {
        case ReplyShown::WithUnit:
            return NumberInUnit(value, row.UnitIn(ModeOf(inputSelection)));
        case ReplyShown::PlusTwelve:
            return std::string(OverrideInputText(value));
        case ReplyShown::YesNo:
            return std::string(YesNoText(value == 1));
        case ReplyShown::Item:
            break;
    }
    const auto items = row.ListIn(ModeOf(inputSelection)).items;
    // pastListText is not consulted here: an AnalogSelection value past the list shows as unknown,
    // unlike in ValueWords.
    return value < items.size() ? std::string(items[value]) : UnknownItemText(value);
}

}  // namespace fancfg::protocol
