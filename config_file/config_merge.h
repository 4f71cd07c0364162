#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config_file/config_lines.h"
#include "protocol/config_record.h"

namespace fancfg::config_file {

// The item texts of the two threshold lists whose positions the threshold lines name.
struct ThresholdLists {
    std::span<const std::string> start;
    std::span<const std::string> fullSpeed;
};

// Where a threshold line's stored position landed.
struct ThresholdPick {
    std::int64_t stored = 0;  // the line's value
    int position = -1;        // -1: the value names no item of the list
    std::string itemText;     // the item's text; empty when position is -1
};

struct MergedConfig {
    protocol::ConfigRecord record;
    // How many of the kLineCount lines the file held; only those changed the record.
    std::size_t linesApplied = 0;
    std::optional<ThresholdPick> startThreshold;
    std::optional<ThresholdPick> fullSpeedThreshold;

    const std::optional<ThresholdPick>& Pick(ConfigLine line) const {
        return line == LineOf(protocol::RecordByte::StartThreshold) ? startThreshold
                                                                    : fullSpeedThreshold;
    }
};

// The position a threshold line's value names in a list of itemCount items, or -1 (negative,
// past the end, or beyond any int).
int ThresholdPosition(std::int64_t stored, std::size_t itemCount);

// Applies the lines a file holds to `base`, as loading a file does. Record-value lines store
// their low eight bits in their record byte. A threshold line names a position in its list;
// the record byte takes the threshold the item there stands for (its leading number, modulo
// 256), and a position with no item leaves the byte as it was: there is no threshold to take,
// and 0 would be a setting nobody chose. Bytes the file does not cover (the reserved 11 to 14
// and the lines a short file lacks) stay as they were.
MergedConfig MergeConfigLines(const protocol::ConfigRecord& base, const ConfigFileLines& lines,
                              const ThresholdLists& lists);

}  // namespace fancfg::config_file
