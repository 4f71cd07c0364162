/*
 * Translates between a parameter's value byte and the words people type and read. Rows, item lists
 * and value wording come from the protocol's parameter table, so this code mostly adds the command
 * line's rules. ParseValue and ChoicesText both work from OfferedItems, which keeps the choices
 * listed in an error the same as those accepted.
 */
#include "cli/parameters.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "protocol/leading_number.h"

namespace fancfg::cli {
namespace {

// The whole text must be a decimal number from 0 up: "3" gives 3, while "", "-1", "3s", " 3" and a
// number too big for int give nothing.
std::optional<int> Position(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// What the command line may name: the items the panel offers. Thresholds are offered only for
// the Analog Sensor input, and every other list is the same in all modes.
std::vector<std::string> OfferedItems(const ParameterView& view) {
    return protocol::ListItems(view, protocol::InputMode::AnalogSensor);
}

}  // namespace

const ParameterView* FindParameter(std::string_view name) {
    return protocol::FindRowByName(name);
}

std::string_view Name(const ParameterView& view) {
    return view.name;
}

const ParameterView& ViewOf(protocol::RecordByte byte) {
    return protocol::RowOf(byte);
}

bool ShownInModeUnit(const ParameterView& view) {
    return std::any_of(view.units.begin(), view.units.end(),
                       [](std::string_view unit) { return !unit.empty(); });
}

std::string ValueText(const ParameterView& view, std::uint8_t value, std::uint8_t inputSelection) {
    return protocol::ValueWords(view, value, inputSelection);
}

std::optional<std::uint8_t> ParseValue(const ParameterView& view, std::string_view text) {
    const std::vector<std::string> items = OfferedItems(view);
    std::optional<std::size_t> chosen;
    // Item texts are tried before positions, so an item that itself reads as a number wins over
    // the position of that number.
    for (std::size_t i = 0; i < items.size() && !chosen; ++i) {
        if (protocol::SameLetters(items[i], text)) {
            chosen = i;
        }
    }
    if (const auto position = Position(text);
        !chosen && position && static_cast<std::size_t>(*position) < items.size()) {
        chosen = static_cast<std::size_t>(*position);
    }
    if (!chosen) {
        return std::nullopt;
    }
    // For a threshold the byte is the number in the item's text, not its place in the list; for
    // any other list the position is the byte, so the third item gives 2.
    if (view.HoldsNumber()) {
        return protocol::ThresholdValue(items[*chosen]);
    }
    return static_cast<std::uint8_t>(*chosen);
}

std::string ChoicesText(const ParameterView& view) {
    const std::vector<std::string> items = OfferedItems(view);
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " \"" + items[i] + "\"";
    }
    return text;
}

std::string NamesWithCodes() {
    std::string names;
    for (const auto& view : kParameterViews) {
        // Parameters without a get code are left out, as get could not ask for them.
        if (view.getCode) {
            names += names.empty() ? "" : ", ";
            names += Name(view);
        }
    }
    return names;
}

}  // namespace fancfg::cli
