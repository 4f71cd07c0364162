#pragma once
// A configuration's fingerprint: a short name for the parameter values a unit holds, the same on
// every station, so that a person can see at a glance that two units, a unit and a file, or a
// unit and a released recipe hold the same configuration. The reserved bytes are left out (a
// unit keeps its own), and so is the firmware, which is shown beside it.

#include <optional>
#include <string>

#include "config_file/config_lines.h"
#include "config_file/file_meaning.h"
#include "protocol/config_record.h"

namespace fancfg::config_file {

inline constexpr std::size_t kFingerprintDigits = 12;

// The first 12 hex digits of the SHA-256 of record bytes 0 to 10; empty when the system could
// not compute the digest.
std::string Fingerprint(const protocol::ConfigRecord& record);

// The first line that does not give its value (config_file/file_meaning.h): a line the file
// lacks, one that names no item (the unit's value would be kept) or one that is refused;
// nothing when every line gives its value.
std::optional<ConfigLine> FirstLineNotGiven(const ConfigFileLines& lines);

// The record a file of kLineCount given lines puts on any unit (its reserved bytes apart), by the
// one meaning of a file every tool writes it with; nothing when a line is not given, since the
// unit's own value would then remain and the file alone does not say what the unit holds.
std::optional<protocol::ConfigRecord> WholeFileRecord(const ConfigFileLines& lines);

// The fingerprint of the unit that holds such a file; nothing for a file that does not say it.
std::optional<std::string> FileFingerprint(const ConfigFileLines& lines);
std::optional<std::string> FileFingerprint(const FileMeaning& meaning);

}  // namespace fancfg::config_file
