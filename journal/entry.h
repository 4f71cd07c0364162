#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/config_record.h"

namespace fancfg::journal {

// Why an entry was made. A backup is the record read just before a whole configuration is
// written, so that what the unit held can always be brought back.
enum class EntryKind { Read, BackupBeforeWrite, Write };

std::string_view KindName(EntryKind kind);  // read, backup, write
std::optional<EntryKind> ParseKind(std::string_view name);

// The configuration file a write or a comparison worked from.
struct SourceFile {
    std::string name;    // as the technician named it
    std::string sha256;  // of all its bytes as they were read, 64 hex digits

    bool Empty() const { return name.empty() && sha256.empty(); }
    bool operator==(const SourceFile&) const = default;
};

// A unit written at a production station: what it was given and by whom. Empty everywhere else.
struct StationUnit {
    std::string recipe;    // the released recipe's name
    std::string revision;  // and its revision
    std::string label;     // the unit's label, as scanned
    std::string operatorName;
    std::string workOrder;
    std::string fixture;  // the station's name for the fixture the unit sat in

    bool operator==(const StationUnit&) const = default;
};

// One configuration read from or written to one controller.
struct Entry {
    EntryKind kind = EntryKind::Read;
    std::string when;  // UTC, "2026-12-16T16:05:14.123Z"; filled in by the journal when empty
    std::string station;
    std::string user;
    std::string program;
    std::string version;
    std::string port;       // as the technician named it
    std::string adapter;    // the by-id name; empty when the device has none
    std::string usbSerial;  // the adapter's serial number; empty when it has none
    std::string firmware;
    std::optional<protocol::ConfigRecord> record;    // as read
    std::optional<protocol::ConfigRecord> sent;      // write: what went to the unit
    std::optional<protocol::ConfigRecord> readBack;  // write: what the unit held afterwards
    std::string result;  // ok, mismatch, no-reply, ...
    SourceFile file;     // a write or comparison from a file; empty for none
    // The fingerprint of `record` (config_file/fingerprint.h): what the unit held; empty when
    // no record was read, and in entries made before fingerprints were kept.
    std::string fingerprint;
    StationUnit unit;  // at a production station

    bool operator==(const Entry&) const = default;
};

// An entry as the store keeps it.
struct StoredEntry {
    std::int64_t id = 0;
    Entry entry;
    // Every column after id exactly as the store holds it (journal/schema.h's order, NULL as
    // nullopt), chain included: what the chain check hashes again.
    std::vector<std::optional<std::string>> columns;
};

// A moment in the form entries carry ("2027-01-03T14:30:05.250Z"): one width for every time, so
// that times compare as their texts do.
std::string UtcText(std::chrono::sys_time<std::chrono::milliseconds> when);
// Now, in that form.
std::string UtcNow();

// A record as 30 lower-case hex digits, and back; nullopt for anything else.
std::string RecordHex(const protocol::ConfigRecord& record);
std::optional<protocol::ConfigRecord> ParseRecordHex(std::string_view text);

}  // namespace fancfg::journal
