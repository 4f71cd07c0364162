#include "config_file/config_merge.h"

#include <algorithm>
#include <limits>

#include "protocol/leading_number.h"

namespace fancfg::config_file {

int ThresholdPosition(std::int64_t stored, std::size_t itemCount) {
    // The cap keeps the cast to int below in range however long the list is.
    const auto count = static_cast<std::int64_t>(
        std::min<std::size_t>(itemCount, std::numeric_limits<int>::max()));
    return stored >= 0 && stored < count ? static_cast<int>(stored) : -1;
}

MergedConfig MergeConfigLines(const protocol::ConfigRecord& base, const ConfigFileLines& lines,
                              const ThresholdLists& lists) {
    MergedConfig merged{base, 0, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const std::optional<std::int64_t> value = lines.values[i];
        if (!value) {
            break;
        }
        ++merged.linesApplied;
        const LineEntry& entry = kLineTable[i];
        if (entry.kind == LineKind::RecordValue) {
            merged.record[entry.recordByte] = LowByte(*value);
            continue;
        }
        const bool start = entry.recordByte == protocol::RecordByte::StartThreshold;
        const std::span<const std::string> items = start ? lists.start : lists.fullSpeed;
        ThresholdPick pick{*value, ThresholdPosition(*value, items.size()), {}};
        if (pick.position >= 0) {
            pick.itemText = items[static_cast<std::size_t>(pick.position)];
            merged.record[entry.recordByte] = protocol::ThresholdValue(pick.itemText);
        }
        (start ? merged.startThreshold : merged.fullSpeedThreshold) = std::move(pick);
    }
    return merged;
}

}  // namespace fancfg::config_file
