#include "cli/threshold_lists.h"

#include "protocol/leading_number.h"
#include "protocol/value_lists.h"

namespace fancfg::cli {
namespace {

constexpr std::uint8_t kAnalogSensorMode = 0;

}  // namespace

std::vector<std::string> OfferedThresholdItems(protocol::Parameter parameter) {
    return parameter == protocol::Parameter::StartThreshold ? protocol::StartThresholdItems()
                                                            : protocol::FullSpeedThresholdItems();
}

ModeThresholdLists ThresholdListsForMode(std::uint8_t inputSelection) {
    if (inputSelection != kAnalogSensorMode) {
        return {};
    }
    return {protocol::StartThresholdItems(), protocol::FullSpeedThresholdItems()};
}

int ThresholdPositionOf(const std::vector<std::string>& items, std::uint8_t threshold) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (protocol::ThresholdValue(items[i]) == threshold) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace fancfg::cli
