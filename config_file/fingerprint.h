#pragma once
// A configuration's fingerprint: a short name for the eleven values a unit holds, the same on
// every station, so that a person can see at a glance that two units, a unit and a file, or a
// unit and a released recipe hold the same configuration. The reserved bytes are left out (a
// unit keeps its own), and so is the firmware, which is shown beside it.

#include <optional>
#include <string>

#include "config_file/config_lines.h"
#include "protocol/config_record.h"

namespace fancfg::config_file {

inline constexpr std::size_t kFingerprintDigits = 12;

// The first 12 hex digits of the SHA-256 of record bytes 0 to 10; empty when the system could
// not compute the digest.
std::string Fingerprint(const protocol::ConfigRecord& record);

// The first line that leaves its value to the unit: a line the file lacks, or a threshold line
// that names no threshold in the lists of the file's input mode; nothing when every line gives
// its value.
std::optional<ConfigLine> FirstLineNotGiven(const ConfigFileLines& lines);

// The record a file of eleven given lines puts on any unit, by the merge rule of Open File and
// write (thresholds as positions in the lists of the file's own input mode); nothing when a
// line is missing or a threshold line names no threshold, since the unit's own value would
// then remain and the file alone does not say what the unit holds.
std::optional<protocol::ConfigRecord> WholeFileRecord(const ConfigFileLines& lines);

// The fingerprint of the unit that holds such a file; nothing for a file that does not say it.
std::optional<std::string> FileFingerprint(const ConfigFileLines& lines);

}  // namespace fancfg::config_file
