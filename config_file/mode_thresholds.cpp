/*
 * Turns a configuration record into the numbers a saved file holds, one for each entry of
 * kLineTable. A RecordValue line takes the record's byte itself; other lines take that byte's
 * position in a threshold list, found by parsing the items back into values.
 */
#include "config_file/mode_thresholds.h"

#include "protocol/leading_number.h"
#include "protocol/parameter_table.h"

namespace fancfg::config_file {
namespace {

std::vector<std::string> ThresholdItems(protocol::RecordByte byte, protocol::InputMode mode) {
    return protocol::ListItems(protocol::RowOf(byte), mode);
}

}  // namespace

ModeThresholdLists ThresholdListsForMode(std::uint8_t inputSelection) {
    const protocol::InputMode mode = protocol::ModeOf(inputSelection);
    // Both members have the same type, so swapping these two would still compile and exchange the
    // lists.
    return {ThresholdItems(protocol::RecordByte::StartThreshold, mode),
            ThresholdItems(protocol::RecordByte::FullSpeedThreshold, mode)};
}

int ThresholdPositionOf(const std::vector<std::string>& items, std::uint8_t threshold) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // When two items parse to the same value, the first one's position wins.
        if (protocol::ThresholdValue(items[i]) == threshold) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ConfigFileValues FileValuesFor(const protocol::ConfigRecord& record) {
    const ModeThresholdLists lists =
        ThresholdListsForMode(static_cast<std::uint8_t>(protocol::InputMode::AnalogSensor));
    ConfigFileValues values{};
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const LineEntry& entry = kLineTable[i];
        const std::uint8_t byte = record[entry.recordByte];
        if (entry.kind == LineKind::RecordValue) {
            values[i] = SavedLineValue(entry.line, byte);
        } else {
            // Any byte other than StartThreshold is looked up in the full-speed list, so another
            // list needs its own case here.
            const auto& items = entry.recordByte == protocol::RecordByte::StartThreshold
                                    ? lists.start
                                    : lists.fullSpeed;
            values[i] = SavedLineValue(entry.line, ThresholdPositionOf(items, byte));
        }
    }
    return values;
}

}  // namespace fancfg::config_file
