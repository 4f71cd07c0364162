#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exchange.h"
#include "cli/parameters.h"
#include "config_file/config_lines.h"
#include "config_file/file_meaning.h"
#include "config_file/mode_thresholds.h"
#include "journal/entry.h"
#include "protocol/config_record.h"

namespace fancfg::cli {

enum class Subcommand {
    Firmware,
    Read,
    Write,
    Verify,
    Get,
    Set,
    Relay,
    Motor,
    UseSensor,
    Restore,
    Diff,
};

// What the command line calls each, in the order of Subcommand: the usage table's names.
inline constexpr std::array<std::string_view, 11> kSubcommandNames{
    "firmware", "read",  "write",      "verify",  "get", "set",
    "relay",    "motor", "use-sensor", "restore", "diff"};
static_assert(static_cast<std::size_t>(Subcommand::Diff) + 1 == kSubcommandNames.size());

constexpr std::string_view SubcommandName(Subcommand subcommand) {
    return kSubcommandNames[static_cast<std::size_t>(subcommand)];
}

struct UnitReport;

// Hears every configuration read from or written to a unit, from the units' threads at once.
class RecordWatcher {
  public:
    virtual ~RecordWatcher() = default;
    // A configuration read for its own sake (read, verify, diff).
    virtual void Read(const UnitReport& unit, const protocol::ConfigRecord& record) = 0;
    // What the unit holds, just before a whole configuration is written over it. False refuses
    // the write: it could not be recorded, and a record is required.
    virtual bool BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) = 0;
    // The write and its read-back (nullopt when none came); the outcome is in `unit`.
    virtual void Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                         const std::optional<protocol::ConfigRecord>& readBack) = 0;
};

// What to do on every unit. Built once, before any port is opened, so that a bad file or value
// stops the run before anything is sent.
struct Job {
    Subcommand subcommand = Subcommand::Firmware;
    std::string file;                    // write, verify, diff: the file as named; read: --save
    journal::SourceFile source;          // write, verify, diff: the file's path and digest
    config_file::ConfigFileLines lines;  // write, verify, diff
    // write, verify, diff, restore: what the file (or the record) gives, checked before any
    // port is opened.
    config_file::FileMeaning meaning;
    bool partial = false;                          // write, verify, diff: the file may lack lines
    const ParameterView* parameter = nullptr;      // get, set
    std::uint8_t value = 0;                        // set, relay, motor, use-sensor
    std::optional<protocol::ConfigRecord> record;  // restore: the whole record to write
    journal::Entry recordFrom;         // restore: the entry, with the adapter it was read through
    bool toOtherUnit = false;          // restore: the units may be others than the record's
    RecordWatcher* watcher = nullptr;  // the journal, when there is one
    // --wait-for-port: how long a unit's port may take to appear; also how long a unit lost in
    // the middle of a write is waited for (a short default when 0).
    std::chrono::milliseconds waitForPort{0};
};

// How a unit came out. FileError: the unit was read, but the file asked for (read --save) could
// not be written. JournalError: with --require-journal, the journal could not record what the
// unit held, so it was not written. Unproven: a write went out, but the link was lost before its
// read-back came.
enum class Outcome { Ok, Mismatch, FileError, PortError, NoReply, JournalError, Unproven };
inline constexpr std::size_t kOutcomeCount = 7;

// ok, mismatch, file-error, port-error, no-reply, journal-error, unproven
std::string_view OutcomeName(Outcome outcome);

struct Difference {
    std::string parameter;
    std::string expected;
    std::string actual;
};

struct NamedValue {
    std::string parameter;
    std::string text;
    int value = 0;
};

struct UnitReport {
    std::string port;    // as given
    std::string device;  // the device path it names
    std::string firmware;
    Outcome outcome = Outcome::Ok;
    std::string problem;  // why, when not ok
    std::vector<Difference> differences;
    std::vector<NamedValue> values;  // read, get, set: what the controller holds
    std::vector<std::string> notes;  // things a technician should know even when all is ok
    // The write was run again once its lost port came back: why, as the notes say it.
    std::string retried;
    std::optional<protocol::ConfigRecord> record;  // read
    // read, verify, diff: of what the unit holds; write, restore: of its read-back, the proof
    // (config_file/fingerprint.h); empty when no such record came.
    std::string fingerprint;
};

// Called with a short description of each step as it starts.
using ProgressSink = std::function<void(std::string_view step)>;

// Runs the job on one unit: opens the port (waiting for it to appear, with --wait-for-port),
// asks for the firmware version (so that a unit that does not answer is never reported as done),
// does the job and closes the port. A write whose port is lost on the way is run once more when
// the port comes back, and the report says so.
UnitReport RunUnit(const Job& job, const std::string& port, const std::string& device,
                   const ExchangeSettings& settings, const ProgressSink& progress,
                   LineObserver* observer);

// The record's differences from what was expected, by parameter name (reserved bytes as
// "Reserved11" .. "Reserved14").
std::vector<Difference> CompareRecords(const protocol::ConfigRecord& expected,
                                       const protocol::ConfigRecord& actual);

// Every parameter of a record in the panel's words, then the reserved bytes.
std::vector<NamedValue> DescribeRecord(const protocol::ConfigRecord& record);

using config_file::FileValuesFor;

}  // namespace fancfg::cli
