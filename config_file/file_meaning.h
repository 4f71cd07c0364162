#pragma once
// What a configuration file says, one meaning for every tool that reads one: the panel's Open
// File, Set All, Save As, Compare with File and History's Load into Panel, and fancfg-cli's
// write, verify, diff and restore.
//
// A line is given when it names an item of its parameter's own list, whatever the file's input
// mode: a file is a whole configuration, and every unit written from it ends with the same
// values. A threshold line names a position in the Analog Sensor threshold list, the one list of
// thresholds the panel fills. A line that names no item (the 255 and -1 Save As writes for a list
// without a selection, or a line past the end of a short file) is not given: the unit keeps its
// own value and nothing compares it. Any other value is refused before anything is sent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config_file/config_lines.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"

namespace fancfg::config_file {

struct FileMeaning {
    // What each parameter's line gives, in record order: its list position or the Inverted
    // state, or for a threshold the number its position names. Nothing: not given.
    protocol::GivenValues given{};
    // How many lines the file holds (kLineCount unless it is short).
    std::size_t linesPresent = kLineCount;

    std::size_t GivenCount() const;
    bool Gives(protocol::RecordByte byte) const;
    bool Short() const { return linesPresent < kLineCount; }
    // The parameters whose lines are not given, in file order.
    std::vector<protocol::RecordByte> NotGiven() const;
    // What a unit holding `unit` holds once the file is written to it: the given values put in,
    // every other byte (the reserved ones too) its own.
    protocol::ConfigRecord Onto(const protocol::ConfigRecord& unit) const;
};

// A line that cannot be written: its number (from 1) and why, with the values it may hold:
// "line 8 (StartRunTime) is 9, which names no item of its list; allowed: 0 0.25s, ...".
struct LineRefusal {
    std::size_t line = 0;
    std::string text;
};

using Meaning = std::variant<FileMeaning, LineRefusal>;

// The meaning of the lines a file holds; the first line whose value is outside its list refuses
// the whole file.
Meaning MeaningOf(const ConfigFileLines& lines);

// A whole record, as the file Save As would write for it: a record taken from the journal is
// checked like a file before it is written. A threshold no list item stands for is not given.
Meaning MeaningOfRecord(const protocol::ConfigRecord& record);

// The panel's labels of the parameters not given, in file order: "CAN Input, Motor 100% Speed"
// (the Set All summary names them the same way).
std::string NotGivenLabels(const FileMeaning& meaning);

// Why Set All's summary names the lines not given.
inline constexpr std::string_view kNotInTheFile = "not in the file";

}  // namespace fancfg::config_file
