/*
 * Builds the two lists of threshold texts that belong to an input mode, and finds a stored
 * threshold byte in such a list by reading the value out of each item's text.
 */
#include "cli/threshold_lists.h"

#include "protocol/leading_number.h"
#include "protocol/parameter_table.h"

namespace fancfg::cli {
namespace {

std::vector<std::string> ThresholdItems(protocol::Parameter parameter, protocol::InputMode mode) {
    return protocol::ListItems(*protocol::FindRow(parameter), mode);
}

}  // namespace

ModeThresholdLists ThresholdListsForMode(std::uint8_t inputSelection) {
    const protocol::InputMode mode = protocol::ModeOf(inputSelection);
    return {ThresholdItems(protocol::Parameter::StartThreshold, mode),
            ThresholdItems(protocol::Parameter::FullSpeedThreshold, mode)};
}

// Compares values, not texts. The first match wins, and -1 means that no item has this value.
int ThresholdPositionOf(const std::vector<std::string>& items, std::uint8_t threshold) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (protocol::ThresholdValue(items[i]) == threshold) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace fancfg::cli
