#pragma once
// A configuration file set beside what a unit holds, parameter by parameter: the one rule by
// which the panel's "Compare with File..." and fancfg-cli's diff decide what differs and word it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "config_file/config_lines.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::config_file {

struct ComparedParameter {
    protocol::RecordByte byte = protocol::RecordByte::StartThreshold;
    // What the file asks the record byte to hold; nothing when it asks nothing: a line it lacks,
    // or a threshold line that names no threshold in the file's input mode (no selection, a
    // position past the list, or a mode without thresholds). Such a parameter is not compared.
    std::optional<std::uint8_t> fileValue;
    // Whether the file's value is an item the panel offers in the file's input mode, so that it
    // could be chosen there (a list position past its list is not).
    bool fileValueOffered = false;
    std::uint8_t unitValue = 0;
    // In the panel's words: the file's value in the file's input mode (empty when there is
    // none), the unit's in the unit's.
    std::string fileText;
    std::string unitText;
    bool differs = false;
};

struct FileComparison {
    // In record order.
    std::array<ComparedParameter, protocol::kParameterCount> parameters{};

    std::size_t Differing() const;
    std::size_t NotCompared() const;
    // "3 of 11 parameters differ" ("1 of 11 parameters differs"), then "; 2 not compared" when
    // the file leaves some parameters to the unit.
    std::string Summary() const;
};

// Sets a file's lines beside a unit's record. The file's thresholds are positions in the lists
// the panel shows for the file's input mode (its line 2, or the unit's mode when the file stops
// before it), as loading the file does.
FileComparison CompareWithFile(const ConfigFileLines& lines, const protocol::ConfigRecord& unit);

}  // namespace fancfg::config_file
