#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>

#include "cli/exchange.h"
#include "cli/journal_recorder.h"
#include "cli/link_log.h"
#include "cli/parameters.h"
#include "cli/port_lookup.h"
#include "cli/report.h"
#include "cli/unit_job.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "config_file/config_extension.h"
#include "config_file/config_reader.h"
#include "config_file/file_error.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/postgresql_store.h"
#include "journal/sqlite_store.h"
#include "protocol/value_lists.h"

namespace fancfg::cli {
namespace {

constexpr std::string_view kProgram = "fancfg-cli";
constexpr std::size_t kLogEntriesKept = 64;

constexpr std::string_view kDescription =
    "Configure, verify and test fan-motor controllers from a script: the same subcommand runs "
    "on every --port at once, and each unit's result is reported as soon as it is known.";

constexpr std::string_view kFooter = R"(Ports:
  COMn is /dev/ttyS(n-1), as in the panel; a path is opened as it stands; a bare name is the
  /dev/serial/by-id name (or node name, ttyUSB0) of a device 'fancfg-cli ports' lists.

Exchange:
  Every subcommand first asks for the firmware version, so a unit that does not answer is
  never reported as done. A reply must carry the request's own code in its byte 4 (0x43 for
  Get All), then a value in byte 5, the firmware text in bytes 5 to 9, or the record in bytes
  8 to 22; nothing else of it is read. It is complete once those bytes are in and the line has
  been quiet for 4 ms. Bytes ahead of it, and bytes outside an exchange, are dropped (--log
  shows them). A request without a complete reply within --timeout ms is sent again, up to
  --retries times. A setting is never sent again blindly: only after its read-back shows it did
  not take. Set All may be acknowledged with 0x68 within 100 ms; that is noted, not required.

Exit status:
  0 every unit ok, 1 a unit does not hold what was asked (mismatch), 2 bad usage or a bad file
  (nothing was sent), 3 a port could not be opened or failed (or, with --require-journal, the
  journal could not record the unit before a write), 4 a controller did not answer.
  With several units the highest status wins.

Journal:
  Every configuration read from or written to a unit is recorded, with the time (UTC), station,
  user, port, adapter and firmware; before a write the unit's record is read and stored first,
  so 'restore ID' can bring it back. A journal that cannot be written does not stop the work:
  this is said once, and the entries wait and are written when it can be written again.)";

struct Arguments {
    std::vector<std::string> ports;
    int timeoutMs = 1000;
    int retries = 2;
    std::string resultsPath;
    std::string logPath;
    bool json = false;
    bool quiet = false;
    std::string file;
    std::string save;
    std::string parameter;
    std::string value;
    std::string state;
    int speed = 0;
    std::string journal;
    bool requireJournal = false;
    std::string since;
    std::int64_t entryId = 0;
};

struct UsageError {
    std::string message;
};

std::string ParameterNames(bool withCodesOnly) {
    std::string names;
    for (const auto& view : kParameterViews) {
        if (withCodesOnly && !GetCode(view.parameter)) {
            continue;
        }
        names += names.empty() ? "" : ", ";
        names += Name(view);
    }
    return names;
}

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

int Usage(const CliStreams& streams, const std::string& message) {
    Print(streams.err, std::string(kProgram) + ": " + message + "\n");
    return static_cast<int>(ExitStatus::BadUsage);
}

ExitStatus StatusOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return ExitStatus::Ok;
        case Outcome::Mismatch:
            return ExitStatus::Mismatch;
        case Outcome::FileError:
            return ExitStatus::BadUsage;
        case Outcome::PortError:
            return ExitStatus::PortError;
        case Outcome::NoReply:
            return ExitStatus::NoReply;
    }
    return ExitStatus::BadUsage;
}

// Reads the file a write or verify works from; a file that cannot be used is a usage error,
// found before any port is opened.
std::optional<UsageError> LoadFile(Job& job) {
    const auto read = config_file::ReadConfigFile(job.file);
    switch (read.outcome) {
        case config_file::ReadOutcome::OpenFailed:
        case config_file::ReadOutcome::ReadFailed: {
            std::string text = config_file::FileErrorMessage(read.status.cause);
            text.pop_back();  // the message's own line end
            return UsageError{job.file + ": " + text};
        }
        case config_file::ReadOutcome::WrongExtension:
            return UsageError{job.file + ": " + std::string(config_file::kErrorOpeningFile) +
                              ": a configuration file's name ends in ." +
                              std::string(config_file::kConfigExtension)};
        case config_file::ReadOutcome::Loaded:
            break;
    }
    if (!read.linesNotWholeNumbers.empty()) {
        return UsageError{job.file + ": line " + std::to_string(read.linesNotWholeNumbers.front()) +
                          " is not a number; nothing was sent to any unit"};
    }
    job.lines = read.lines;
    return std::nullopt;
}

std::variant<Job, UsageError> BuildJob(const std::string& name, const Arguments& a) {
    Job job;
    if (name == "firmware") {
        job.subcommand = Subcommand::Firmware;
    } else if (name == "read") {
        job.subcommand = Subcommand::Read;
        job.file = a.save;
        if (!job.file.empty() && !config_file::HasConfigExtension(job.file)) {
            return UsageError{job.file + ": a configuration file's name ends in ." +
                              std::string(config_file::kConfigExtension)};
        }
        if (!job.file.empty() && a.ports.size() > 1) {
            return UsageError{"--save takes one --port: every unit would write the same file"};
        }
    } else if (name == "write" || name == "verify") {
        job.subcommand = name == "write" ? Subcommand::Write : Subcommand::Verify;
        job.file = a.file;
        if (auto error = LoadFile(job)) {
            return *error;
        }
    } else if (name == "get" || name == "set") {
        job.subcommand = name == "get" ? Subcommand::Get : Subcommand::Set;
        job.parameter = FindParameter(a.parameter);
        if (job.parameter == nullptr || !GetCode(job.parameter->parameter)) {
            return UsageError{"unknown parameter '" + a.parameter +
                              "'; parameters with codes: " + ParameterNames(true) +
                              (job.parameter ? " (CanInput travels only in the whole record)"
                                             : "")};
        }
        if (job.subcommand == Subcommand::Set) {
            const auto value = ParseValue(*job.parameter, a.value);
            if (!value) {
                return UsageError{"invalid value '" + a.value + "' for " +
                                  std::string(Name(*job.parameter)) +
                                  "; an item or its position: " + ChoicesText(*job.parameter)};
            }
            job.value = *value;
        }
    } else if (name == "relay" || name == "use-sensor") {
        job.subcommand = name == "relay" ? Subcommand::Relay : Subcommand::UseSensor;
        job.value = a.state == "on" ? 1 : 0;
    } else if (name == "motor") {
        job.subcommand = Subcommand::Motor;
        job.value = static_cast<std::uint8_t>(a.speed);
    }
    return job;
}

int ListPorts(const CliStreams& streams, const port_discovery::PortDiscovery& discovery,
              bool json) {
    const auto devices = discovery.List();
    if (!json) {
        Print(streams.out, port_discovery::FormatDeviceLines(devices));
        return 0;
    }
    std::string text = "[";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto& d = devices[i];
        text += (i == 0 ? "" : ",") + std::string("{\"name\":") + JsonString(d.name) +
                ",\"node\":" + JsonString(d.devNode) + ",\"by_id\":" + JsonString(d.byIdName) +
                ",\"description\":" + JsonString(d.description) +
                ",\"adapter_serial\":" + JsonString(d.serialNumber) + "}";
    }
    Print(streams.out, text + "]\n");
    return 0;
}

// The journal --journal names, or null for none. Its notices go to standard error as they come.
std::variant<std::unique_ptr<journal::Journal>, UsageError> OpenJournal(const Arguments& a,
                                                                       const CliStreams& streams) {
    const journal::JournalLocation location =
        journal::ParseJournalLocation(a.journal, journal::ProcessEnvironment());
    std::unique_ptr<journal::Store> store;
    switch (location.kind) {
        case journal::StoreKind::None:
            return std::unique_ptr<journal::Journal>();
        case journal::StoreKind::Postgresql:
            store = std::make_unique<journal::PostgresqlStore>(location.target);
            break;
        case journal::StoreKind::SqliteFile:
            if (location.target.empty()) {
                return UsageError{
                    "no place for the journal: set HOME or XDG_DATA_HOME, or give --journal"};
            }
            store = std::make_unique<journal::SqliteStore>(location.target);
            break;
    }
    std::FILE* err = streams.err;
    return std::make_unique<journal::Journal>(std::move(store), [err](std::string_view notice) {
            Print(err, std::string(kProgram) + ": " + std::string(notice) + "\n");
        });
}

std::string RecordJson(const std::optional<protocol::ConfigRecord>& record) {
    return record ? JsonString(journal::RecordHex(*record)) : "null";
}

int ShowHistory(journal::Journal& journal, const Arguments& a, const CliStreams& streams) {
    journal::Query query;
    if (!a.ports.empty()) {
        query.port = a.ports.front();
    }
    query.since = a.since;
    std::string error;
    const auto entries = journal.List(query, error);
    if (!error.empty()) {
        Print(streams.err, std::string(kProgram) + ": cannot read the journal " + journal.Name() +
                               ": " + error + "\n");
        return static_cast<int>(ExitStatus::PortError);
    }
    std::string text;
    for (const auto& [id, e] : entries) {
        if (a.json) {
            text += "{\"id\":" + std::to_string(id) + ",\"kind\":" +
                    JsonString(journal::KindName(e.kind)) + ",\"time\":" + JsonString(e.when) +
                    ",\"station\":" + JsonString(e.station) + ",\"user\":" + JsonString(e.user) +
                    ",\"program\":" + JsonString(e.program + " " + e.version) +
                    ",\"port\":" + JsonString(e.port) + ",\"by_id\":" + JsonString(e.adapter) +
                    ",\"adapter_serial\":" + JsonString(e.usbSerial) +
                    ",\"firmware\":" + JsonString(e.firmware) + ",\"record\":" +
                    RecordJson(e.record) + ",\"sent\":" + RecordJson(e.sent) +
                    ",\"read_back\":" + RecordJson(e.readBack) +
                    ",\"result\":" + JsonString(e.result) + "}\n";
        } else {
            text += std::to_string(id) + "\t" + std::string(journal::KindName(e.kind)) + "\t" +
                    e.when + "\t" + e.station + "\t" + e.port + "\t" + e.firmware + "\t" +
                    (e.record ? journal::RecordHex(*e.record) : "-") + "\t" + e.result + "\n";
        }
    }
    Print(streams.out, text);
    return 0;
}

// The stored record `restore` writes back.
std::variant<Job, UsageError> RestoreJob(journal::Journal& journal, const Arguments& a) {
    std::string error;
    journal::Query query;
    query.id = a.entryId;
    const auto found = journal.List(query, error);
    if (!error.empty()) {
        return UsageError{"cannot read the journal " + journal.Name() + ": " + error};
    }
    if (found.empty() || !found.front().entry.record) {
        return UsageError{"the journal " + journal.Name() + " has no record with id " +
                          std::to_string(a.entryId)};
    }
    Job job;
    job.subcommand = Subcommand::Restore;
    job.record = found.front().entry.record;
    return job;
}

int RunUnits(const Job& job, const std::vector<ResolvedPort>& ports, const Arguments& a,
             const CliStreams& streams, ResultsFile& results, comm_log::CommLog* record) {
    const ExchangeSettings settings{std::chrono::milliseconds(a.timeoutMs), a.retries};
    Reporter reporter(streams.out, streams.err, {a.json, a.quiet}, ports.size(),
                      streams.errIsTerminal);
    std::vector<Outcome> outcomes(ports.size(), Outcome::Ok);
    {
        std::vector<std::jthread> units;
        units.reserve(ports.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            units.emplace_back([&, i] {
                const ResolvedPort& port = ports[i];
                const ProgressSink progress = [&](std::string_view step) {
                    reporter.Progress(port, step);
                };
                std::optional<LinkLog> link;
                if (record != nullptr) {
                    link.emplace(*record, port.given);
                }
                const UnitReport report = RunUnit(job, port.given, port.device, settings,
                                                  progress, link ? &*link : nullptr);
                reporter.Finished(port, job, report);
                if (results.IsOpen() && !results.Append(port, job, report)) {
                    reporter.Warn("the results file lacks the row of " + port.given +
                                  ": it could not be written");
                }
                outcomes[i] = report.outcome;
            });
        }
    }
    ExitStatus worst = ExitStatus::Ok;
    for (const Outcome outcome : outcomes) {
        worst = std::max(worst, StatusOf(outcome));
    }
    return static_cast<int>(worst);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const CliStreams& streams,
           const port_discovery::PortDiscovery& discovery) {
    Arguments a;
    CLI::App app{std::string(kDescription), std::string(kProgram)};
    app.fallthrough();
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", std::string(kProgram) + " " + protocol::VersionText());
    app.add_option("--port", a.ports,
                   "the unit's port: COMn, a device path or a by-id name; repeat it to run on "
                   "several units at once, one thread each")
        ->type_name("PORT");
    app.add_option("--timeout", a.timeoutMs, "how long a reply may take, in ms")
        ->type_name("MS")
        ->check(CLI::Range(1, 600000))
        ->capture_default_str();
    app.add_option("--retries", a.retries, "how often an unanswered request is sent again")
        ->type_name("N")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    app.add_option("--results", a.resultsPath,
                   "append one CSV row per unit: time, port, by-id name, adapter serial, "
                   "firmware, subcommand, file, result (ok, mismatch, no-reply, port-error), "
                   "differences")
        ->type_name("FILE.csv");
    app.add_option("--log", a.logPath,
                   "append every frame and reply, in hex and in words, to FILE (one line each)")
        ->type_name("FILE");
    app.add_flag("--json", a.json, "machine-readable output: one JSON object per unit and line");
    app.add_flag("--quiet", a.quiet, "no progress lines and no notes");
    app.add_option("--journal", a.journal,
                   "where every read and write is recorded: a SQLite file (by default "
                   "$XDG_DATA_HOME/fancfg/journal.sqlite3), a PostgreSQL server shared by a "
                   "line's stations, or none")
        ->type_name("PATH|postgresql://...|none");
    app.add_flag("--require-journal", a.requireJournal,
                 "refuse to write a unit whose configuration the journal cannot record first "
                 "(exit status 3)");

    app.add_subcommand("ports", "list the serial devices present");
    app.add_subcommand("firmware", "show the firmware version");
    auto* read = app.add_subcommand(
        "read", "Get All: every parameter in the panel's words and the reserved bytes");
    read->add_option("--save", a.save, "also save the configuration as the panel would")
        ->type_name("FILE.QMT");
    read->add_flag("--json", a.json, "machine-readable output");
    auto* write = app.add_subcommand(
        "write",
        "write a configuration file: Get All, merge the file's lines into that record as the "
        "panel's Open File does (reserved bytes and lines the file lacks are kept), Set All, "
        "then prove it with a fresh Get All");
    write->add_option("FILE.QMT", a.file, "the configuration file")->required();
    auto* verify = app.add_subcommand(
        "verify", "compare a unit's configuration with a file, writing nothing");
    verify->add_option("FILE.QMT", a.file, "the configuration file")->required();
    auto* get = app.add_subcommand("get", "read one parameter: " + ParameterNames(true));
    get->add_option("PARAM", a.parameter, "the parameter")->required();
    auto* set = app.add_subcommand(
        "set", "set one parameter and read it back to prove it: VALUE is the panel's item text "
               "(\"1.0s\", \"110 degrees\", \"Yes\") or its position in the list");
    set->add_option("PARAM", a.parameter, "the parameter")->required();
    set->add_option("VALUE", a.value, "item text or position")->required();
    auto* relay = app.add_subcommand("relay", "switch the auxiliary relay");
    relay->add_option("STATE", a.state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    auto* motor = app.add_subcommand(
        "motor", "drive the motor at SPEED: 70 to 220 (degrees F) for the Analog Sensor input, "
                 "0 to 100 (percent) for PWM, as the panel's slider");
    motor->add_option("SPEED", a.speed, "the slider position")
        ->required()
        ->check(CLI::Range(0, 255));
    auto* useSensor = app.add_subcommand(
        "use-sensor", "on: the controller follows its sensor; off: the motor speed drives it");
    useSensor->add_option("STATE", a.state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));

    auto* history = app.add_subcommand(
        "history", "the journal's entries, newest first: id, kind, time, station, port, "
                   "firmware, record and result (--port: that port's only)");
    history->add_option("--since", a.since, "only entries from this UTC date or time on")
        ->type_name("DATE");
    history->add_flag("--json", a.json, "machine-readable output");
    auto* restore = app.add_subcommand(
        "restore", "write the record of journal entry ID back to the unit, as write does: Set "
                   "All, then prove it with a fresh Get All");
    restore->add_option("ID", a.entryId, "the entry's id, as history shows it")->required();

    // Set last, so that the subcommands' help stays short.
    app.footer(std::string(kFooter));

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = app.exit(e, out, err);
        Print(streams.out, out.str());
        Print(streams.err, err.str());
        return code == 0 ? 0 : static_cast<int>(ExitStatus::BadUsage);
    }

    const std::string name = app.get_subcommands().front()->get_name();
    if (name == "ports") {
        return ListPorts(streams, discovery, a.json);
    }
    auto opened = OpenJournal(a, streams);
    if (const auto* error = std::get_if<UsageError>(&opened)) {
        return Usage(streams, error->message);
    }
    const auto journal = std::move(std::get<std::unique_ptr<journal::Journal>>(opened));
    if (name == "history") {
        if (!journal) {
            return Usage(streams, "history reads the journal: --journal none has none");
        }
        return ShowHistory(*journal, a, streams);
    }
    if (a.ports.empty()) {
        return Usage(streams, "--port is required: the unit's port (COMn, a path or a by-id name)");
    }
    if (a.requireJournal && !journal) {
        return Usage(streams, "--require-journal needs a journal, not --journal none");
    }
    auto built = name == "restore"
                     ? (journal ? RestoreJob(*journal, a)
                                : UsageError{"restore reads the journal: --journal none has none"})
                     : BuildJob(name, a);
    if (const auto* error = std::get_if<UsageError>(&built)) {
        return Usage(streams, error->message);
    }
    Job& job = std::get<Job>(built);

    std::vector<ResolvedPort> ports;
    const auto devices = discovery.List();
    for (const auto& given : a.ports) {
        ResolvedPort port = ResolvePort(given, devices);
        for (const auto& other : ports) {
            if (other.device == port.device) {
                return Usage(streams, "--port " + given + " names " + port.device +
                                          " a second time");
            }
        }
        ports.push_back(std::move(port));
    }
    ResultsFile results;
    if (!a.resultsPath.empty()) {
        if (const std::string error = results.Open(a.resultsPath); !error.empty()) {
            return Usage(streams, "cannot open the results file " + error);
        }
    }
    // Only what the file needs is kept in memory: the record holds a few entries at a time.
    comm_log::CommLog record(kLogEntriesKept);
    std::unique_ptr<comm_log::LogFile> logFile;
    comm_log::CommLog::Subscription following;
    if (!a.logPath.empty()) {
        std::string error;
        logFile = comm_log::LogFile::Open(a.logPath, error);
        if (!logFile) {
            return Usage(streams, error);
        }
        following = logFile->Follow(record);
    }
    std::optional<JournalRecorder> recorder;
    if (journal) {
        job.watcher = &recorder.emplace(*journal, ports, a.requireJournal);
    }
    const int status = RunUnits(job, ports, a, streams, results, logFile ? &record : nullptr);
    if (journal && !journal->Flush()) {
        Print(streams.err, std::string(kProgram) + ": " + std::to_string(journal->Waiting()) +
                               " journal entries could not be written to " + journal->Name() +
                               " before the end and are lost\n");
    }
    return status;
}

}  // namespace fancfg::cli
