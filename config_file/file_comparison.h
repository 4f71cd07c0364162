#pragma once
// A configuration file set beside what a unit holds, parameter by parameter: the one rule by
// which the panel's "Compare with File..." and fancfg-cli's diff decide what differs and word it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "config_file/config_lines.h"
#include "config_file/file_meaning.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::config_file {

struct ComparedParameter {
    protocol::RecordByte byte = protocol::RecordByte::StartThreshold;
    // What the file gives the record byte; nothing when its line is not given (see
    // FileMeaning). Such a parameter is not compared.
    std::optional<std::uint8_t> fileValue;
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
    std::size_t Compared() const { return parameters.size() - NotCompared(); }
    // Counted over what was compared: "3 of 11 parameters differ" ("1 of 11 parameters
    // differs"); when the file leaves some parameters to the unit, "1 of 9 compared parameters
    // differs; 2 not compared".
    std::string Summary() const;
};

// Sets what a file gives beside a unit's record: every given line, whatever the input mode.
FileComparison CompareWithFile(const FileMeaning& meaning, const protocol::ConfigRecord& unit);

}  // namespace fancfg::config_file
