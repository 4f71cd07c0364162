#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config_file/config_lines.h"
#include "config_file/config_merge.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"

namespace fancfg::config_file {

// The threshold lists whose positions a file saved in this input mode names: the panel offers
// thresholds only for the Analog Sensor input; in PWM mode it shows them without a selection and
// in CAN mode empty, so a file of those modes names no threshold.
struct ModeThresholdLists {
    std::vector<std::string> start;
    std::vector<std::string> fullSpeed;

    ThresholdLists View() const { return {start, fullSpeed}; }
};
ModeThresholdLists ThresholdListsForMode(std::uint8_t inputSelection);

// The position of a threshold in a list, -1 when no item stands for it (the file's line for a
// list without a selection).
int ThresholdPositionOf(const std::vector<std::string>& items, std::uint8_t threshold);

// The lines the panel's Save As File writes for this configuration: thresholds as
// positions in the Analog Sensor lists, whatever the record's input mode (a file is a whole
// configuration), -1 where no item stands for the threshold.
ConfigFileValues FileValuesFor(const protocol::ConfigRecord& record);

}  // namespace fancfg::config_file
