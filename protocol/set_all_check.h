#pragma once
// The one Set All exchange of the panel and of fancfg-cli's write, in the parts that are not
// talk: the record to send (the unit's own, read just before, with the values a person or a file
// gave put in), and what the read-back says about it. Both callers read the unit, build, send,
// read back and word the outcome alike, so a configuration written either way ends the same.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::protocol {

// A value for each parameter byte, in record order; nothing: keep the unit's.
using GivenValues = std::array<std::optional<std::uint8_t>, kParameterCount>;

// The record Set All sends: `unit` (the record of this unit, read just before) with every given
// value put in, whatever the input mode: a configuration is written whole, so that units written
// from one configuration hold the same values. The reserved bytes, and a parameter nothing is
// given for, are always the unit's.
ConfigRecord BuildSetAllRecord(const ConfigRecord& unit, const GivenValues& given);

// The parameters the controller did not take: their bytes in the read-back differ from what was
// sent, in record order. A reserved byte that changed counts as its own entry (RecordByte 11..14).
std::vector<std::size_t> NotTaken(const ConfigRecord& sent, const ConfigRecord& readBack);

// How the panel labels a parameter's row ("Motor Start Run Time").
std::string_view RowLabel(RecordByte byte);

// What a Set All wrote, counted over the parameters given: "Set All: 10 of 11 taken; Motor Start
// Run Time kept 0.5s" (all taken: "Set All: 11 of 11 taken"). When some were not given it counts
// only the given ones and names the others: "Set All: 9 of 9 given parameters taken; CAN Input,
// Motor Start (50% Speed) not in the file, the controller's kept" (`notGivenWhy` says why
// they were not given). A parameter not given is never counted as taken.
std::string SetAllSummary(const ConfigRecord& sent, const ConfigRecord& readBack,
                          const GivenValues& given, std::string_view notGivenWhy);

// "Motor Start Run Time: the controller kept 0.5s": a single change or Verify not taken.
std::string KeptText(RecordByte byte, std::uint8_t held, std::uint8_t inputSelection);

}  // namespace fancfg::protocol
