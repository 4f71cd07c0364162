#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>
#include <variant>

#include "cli/exchange.h"
#include "cli/file_check.h"
#include "cli/file_input.h"
#include "cli/history_export.h"
#include "cli/journal_recorder.h"
#include "cli/link_log.h"
#include "cli/parameters.h"
#include "cli/port_lookup.h"
#include "cli/recipe_commands.h"
#include "cli/report.h"
#include "cli/since_time.h"
#include "cli/station_command.h"
#include "cli/unit_job.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "config_file/config_extension.h"
#include "config_file/config_reader.h"
#include "config_file/file_error.h"
#include "journal/connection_url.h"
#include "config_file/file_meaning.h"
#include "journal/adapter_match.h"
#include "journal/entry_chain.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/store_factory.h"
#include "protocol/record_words.h"
#include "protocol/value_lists.h"

namespace fancfg::cli {
namespace {

constexpr std::string_view kProgram = "fancfg-cli";
constexpr std::size_t kLogEntriesKept = 64;

constexpr std::string_view kDescription =
    "Configure, verify and test fan-motor controllers from a script: the same subcommand runs "
    "on every --port at once, and each unit's result is reported as soon as it is known.";

#ifdef _WIN32
constexpr std::string_view kPortsHelp = R"(Ports:
  COMn is the Windows serial port of that name, as in the panel; 'fancfg-cli ports' lists
  the ports present; any other name is opened as it stands.
)";
#else
constexpr std::string_view kPortsHelp = R"(Ports:
  COMn is /dev/ttyS(n-1), as in the panel; a path is opened as it stands; a bare name is the
  /dev/serial/by-id name (or node name, ttyUSB0) of a device 'fancfg-cli ports' lists.
  A controller behind a serial server on another machine is socket://HOST:PORT (the bytes
  pass as they are; the server sets the line up) or rfc2217://HOST:PORT (RFC 2217: this tool
  sets the server's line to 9600 baud 8N1; ser2net: accepter: telnet(rfc2217),tcp,PORT).
)";
#endif

constexpr std::string_view kFooter = R"(
Exchange:
  Every subcommand first asks for the firmware version, so a unit that does not answer is
  never reported as done. A reply must carry the request's own code in its byte 4 (0x43 for
  Get All), then a value in byte 5, the firmware text in bytes 5 to 9, or the record in bytes
  8 to 22; nothing else of it is read. It is complete once those bytes are in and the line has
  been quiet for 4 ms. Bytes ahead of it, and bytes outside an exchange, are dropped (--log
  shows them). A request without a complete reply within --timeout ms is sent again, up to
  --retries times. Only a well-formed reply (framed, its checksum right) proves anything: an
  answer that is not is asked for again, and then the unit is no-reply ("the controller's
  answer was not readable"). A write whose read-back the lost link took is unproven. A setting is never sent again blindly: only after its read-back shows it did
  not take. Set All may be acknowledged with 0x68 within 100 ms; that is noted, not required.

Journal:
  Every configuration read from or written to a unit is recorded, with the time (UTC), station,
  user, port, adapter and firmware; before a write the unit's record is read and stored first,
  so 'restore ID' can bring it back. A journal that cannot be written does not stop the work:
  this is said once, and the entries wait in a spool file of that journal's own beside the
  default journal; the next run that can write the journal records them first, in order, and
  history says how many still wait. When the spool cannot be written either, the entries that
  neither takes are said to be lost at the end and the exit status is 5. The journal, its spool
  and --log files are made readable by their owner only.
)";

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

// Puts one entry of the usage tables on the command line.
void Add(CLI::App& app, const OptionEntry& entry, Arguments& a) {
    const std::string name(entry.name);
    const std::string help(entry.help);
    const bool positional = !entry.name.starts_with('-');
    CLI::Option* option = std::visit(
        [&](auto member) -> CLI::Option* {
            auto& target = a.*member;
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(target)>, bool>) {
                return app.add_flag(name, target, help);
            } else {
                return app.add_option(name, target, help);
            }
        },
        entry.binding);
    if (positional) {
        option->required();
    } else if (!entry.valueName.empty()) {
        option->type_name(std::string(entry.valueName));
    }
    switch (entry.check) {
        case Check::None:
            break;
        case Check::Range:
            option->check(CLI::Range(entry.low, entry.high));
            if (!positional) {
                option->capture_default_str();
            }
            break;
        case Check::OnOff:
            option->check(CLI::IsMember({"on", "off"}));
            break;
    }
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
            return ExitStatus::NotWritten;
        case Outcome::PortError:
        case Outcome::Unproven:
            return ExitStatus::PortError;
        case Outcome::NoReply:
            return ExitStatus::NoReply;
        case Outcome::JournalError:
            return ExitStatus::PortError;
    }
    return ExitStatus::BadUsage;
}

// Reads the file a write, verify or diff works from; a file that cannot be used is a usage error,
// found before any port is opened.
std::optional<UsageError> LoadFile(Job& job) {
    auto read = ReadInputFile(job.file);
    if (const auto* problem = std::get_if<InputProblem>(&read)) {
        return UsageError{problem->text +
                          (problem->aboutItsLines ? "; nothing was sent to any unit" : "")};
    }
    InputFile& file = std::get<InputFile>(read);
    job.lines = file.lines;
    job.source = std::move(file.source);
    auto checked = CheckFileLines(job.lines, job.partial);
    if (const auto* refused = std::get_if<std::string>(&checked)) {
        return UsageError{job.file + ": " + *refused + "; nothing was sent to any unit"};
    }
    job.meaning = std::get<config_file::FileMeaning>(std::move(checked));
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
    } else if (name == "write" || name == "verify" || name == "diff") {
        job.subcommand = name == "write"    ? Subcommand::Write
                         : name == "verify" ? Subcommand::Verify
                                            : Subcommand::Diff;
        job.file = a.file;
        job.partial = a.partial;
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
    // The default journal is only for builds that can keep one; --journal asks for it outright.
    if (location.kind == journal::StoreKind::None ||
        (a.journal.empty() && !journal::CanKeepJournal())) {
        return std::unique_ptr<journal::Journal>();
    }
    if (location.kind == journal::StoreKind::Postgresql &&
        journal::CarriesPassword(location.target)) {
        Print(streams.err,
              std::string(kProgram) + ": " + std::string(journal::kVisiblePasswordWarning) + "\n");
    }
    std::string error;
    auto store = journal::MakeStore(location, error);
    if (!store) {
        return UsageError{"--journal: " + journal::MaskSecrets(error, location.target)};
    }
    std::FILE* err = streams.err;
    return std::make_unique<journal::Journal>(
        std::move(store),
        [err](std::string_view notice, bool) {
            Print(err, std::string(kProgram) + ": " + std::string(notice) + "\n");
        },
        journal::MakeSpool(location));
}

// What waits for the journal when the run ends; NotWritten when entries are lost.
ExitStatus SayWhatWaits(journal::Journal& journal, const CliStreams& streams) {
    // Each entry has just been tried: a store that refused it is not asked again here.
    if (journal.Waiting() == 0) {
        return ExitStatus::Ok;
    }
    const auto entries = [](std::size_t count) {
        return std::to_string(count) + (count == 1 ? " journal entry" : " journal entries");
    };
    if (const std::size_t spooled = journal.Spooled(); spooled > 0) {
        Print(streams.err, std::string(kProgram) + ": " + entries(spooled) +
                               " could not be written to " + journal.Name() + " yet; " +
                               (spooled == 1 ? "it waits" : "they wait") + " in " +
                               journal.SpoolName() +
                               " and go in with the next run of fancfg or fancfg-cli that can "
                               "write it\n");
    }
    const std::size_t lost = journal.InMemory();
    if (lost == 0) {
        return ExitStatus::Ok;
    }
    const std::string nor =
        journal.SpoolName().empty() ? "" : " nor to its spool " + journal.SpoolName();
    Print(streams.err, std::string(kProgram) + ": " + entries(lost) + " could not be written to " +
                           journal.Name() + nor + " and " + (lost == 1 ? "is" : "are") + " lost\n");
    return ExitStatus::NotWritten;
}

std::string RecordJson(const std::optional<protocol::ConfigRecord>& record) {
    return record ? JsonString(journal::RecordHex(*record)) : "null";
}

std::string TextJson(const std::string& text) {
    return text.empty() ? "null" : JsonString(text);
}

// A record as history prints it: in words, or its hex with --raw.
std::string RecordText(const std::optional<protocol::ConfigRecord>& record, bool raw) {
    if (!record) {
        return "-";
    }
    return raw ? journal::RecordHex(*record) : protocol::RecordWords(*record);
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

// Entries in the spool are not in the journal's listing: history says how many there are.
void SayWhatWaitsForHistory(const journal::Journal& journal, const CliStreams& streams) {
    if (const std::size_t spooled = journal.Spooled(); spooled > 0) {
        Print(streams.err, std::string(kProgram) + ": " + std::to_string(spooled) +
                               (spooled == 1 ? " entry waits" : " entries wait") + " in " +
                               journal.SpoolName() + ", not shown, until " + journal.Name() +
                               " can be written\n");
    }
}

// Every entry of the journal against its hash chain; the first entry changed or removed is named.
int CheckHistory(journal::Journal& journal, const CliStreams& streams) {
    std::string error;
    const auto entries = journal.List({}, error);
    if (!error.empty()) {
        Print(streams.err, std::string(kProgram) + ": cannot read the journal " + journal.Name() +
                               ": " + error + "\n");
        return static_cast<int>(ExitStatus::PortError);
    }
    const journal::ChainCheck check = journal::CheckChain(entries);
    const std::string before =
        check.beforeChain == 0
            ? std::string()
            : "; " + std::to_string(check.beforeChain) +
                  " older entries were made before the journal kept a chain and cannot be checked";
    if (!check.Intact()) {
        Print(streams.out, "journal " + journal.Name() + ": " + check.problem + " (" +
                               std::to_string(check.checked) + " entries before it are sound" +
                               before + ")\n");
        return static_cast<int>(ExitStatus::JournalBroken);
    }
    Print(streams.out, "journal " + journal.Name() + ": " + std::to_string(check.checked) +
                           " entries, none changed or removed" + before + "\n");
    return 0;
}

// since: the --since moment in the form the journal's times take, empty for all entries.
int ShowHistory(journal::Journal& journal, const Arguments& a, std::string since,
                const CliStreams& streams) {
    if (a.check) {
        return CheckHistory(journal, streams);
    }
    journal::Query query;
    if (!a.ports.empty()) {
        query.port = a.ports.front();
    }
    query.since = std::move(since);
    query.workOrder = a.workOrder;
    query.label = a.label;
    std::string error;
    const auto entries = journal.List(query, error);
    if (!error.empty()) {
        Print(streams.err, std::string(kProgram) + ": cannot read the journal " + journal.Name() +
                               ": " + error + "\n");
        SayWhatWaitsForHistory(journal, streams);
        return static_cast<int>(ExitStatus::PortError);
    }
    std::string text = a.csv ? HistoryCsvHeader() : std::string();
    for (const auto& stored : entries) {
        const std::int64_t id = stored.id;
        const journal::Entry& e = stored.entry;
        if (a.csv) {
            text += HistoryCsvRow(id, e);
        } else if (a.json) {
            text += "{\"id\":" + std::to_string(id) + ",\"kind\":" +
                    JsonString(journal::KindName(e.kind)) + ",\"time\":" + JsonString(e.when) +
                    ",\"station\":" + JsonString(e.station) + ",\"user\":" + JsonString(e.user) +
                    ",\"program\":" + JsonString(e.program + " " + e.version) +
                    ",\"port\":" + JsonString(e.port) + ",\"by_id\":" + JsonString(e.adapter) +
                    ",\"adapter_serial\":" + JsonString(e.usbSerial) +
                    ",\"firmware\":" + JsonString(e.firmware) + ",\"record\":" +
                    RecordJson(e.record) + ",\"sent\":" + RecordJson(e.sent) +
                    ",\"read_back\":" + RecordJson(e.readBack) +
                    ",\"record_words\":" +
                    (e.record ? JsonString(protocol::RecordWords(*e.record)) : "null") +
                    ",\"result\":" + JsonString(e.result) + ",\"file\":" + TextJson(e.file.name) +
                    ",\"file_sha256\":" + TextJson(e.file.sha256) +
                    StationUnitJsonMembers(e.unit) +
                    ",\"fingerprint\":" + TextJson(e.fingerprint) + "}\n";
        } else {
            text += std::to_string(id) + "\t" + std::string(journal::KindName(e.kind)) + "\t" +
                    e.when + "\t" + e.station + "\t" + e.port + "\t" + e.firmware + "\t" +
                    RecordText(e.record, a.raw) + "\t" + e.result + "\t" + OrDash(e.file.name) +
                    "\t" + OrDash(e.file.sha256) + "\t" + OrDash(e.fingerprint) + "\n";
        }
    }
    Print(streams.out, text);
    SayWhatWaitsForHistory(journal, streams);
    return 0;
}

// The stored record `restore` writes back.
std::variant<Job, UsageError> RestoreJob(journal::Journal& journal, const Arguments& a) {
    std::string error;
    journal::Query query;
    try {
        std::size_t used = 0;
        query.id = std::stoll(a.entryId, &used);
        if (used != a.entryId.size()) {
            throw std::invalid_argument(a.entryId);
        }
    } catch (const std::logic_error&) {
        return UsageError{"restore ID: '" + a.entryId + "' is not an entry id"};
    }
    const auto found = journal.List(query, error);
    if (!error.empty()) {
        return UsageError{"cannot read the journal " + journal.Name() + ": " + error};
    }
    if (found.empty() || !found.front().entry.record) {
        return UsageError{"the journal " + journal.Name() + " has no record with id " +
                          a.entryId};
    }
    const journal::Entry& entry = found.front().entry;
    // A record from the journal is written only if a file holding it could be: noise read as a
    // record names no item of some list.
    const config_file::Meaning meaning = config_file::MeaningOfRecord(*entry.record);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        return UsageError{"entry " + a.entryId +
                          " holds a record that cannot be written: as a file, its " +
                          refused->text + "; nothing was sent to any unit"};
    }
    Job job;
    job.subcommand = Subcommand::Restore;
    job.record = entry.record;
    job.meaning = std::get<config_file::FileMeaning>(meaning);
    job.recordFrom = entry;
    job.toOtherUnit = a.toOtherUnit;
    return job;
}

// A restore onto a unit the entry was not read from needs --to-other-unit.
std::optional<UsageError> CheckRestoreTargets(const Job& job,
                                              const std::vector<ResolvedPort>& ports) {
    if (job.subcommand != Subcommand::Restore || job.toOtherUnit) {
        return std::nullopt;
    }
    const journal::Entry& from = job.recordFrom;
    for (const ResolvedPort& port : ports) {
        const journal::UnitIdentity target{port.given, port.byIdName, port.adapterSerial, {}};
        if (!journal::MadeThrough(from, target)) {
            return UsageError{"the entry's record was read through " +
                              journal::AdapterName(from.port, from.adapter) + ", not " +
                              journal::AdapterName(port.given, port.byIdName) +
                              ": --to-other-unit writes it to another unit (its reserved bytes "
                              "stay that unit's own); nothing was sent to any unit"};
        }
    }
    return std::nullopt;
}

int RunUnits(const Job& job, const std::vector<ResolvedPort>& ports, const Arguments& a,
             const CliStreams& streams, ResultsFile& results, comm_log::CommLog* record) {
    const ExchangeSettings settings{std::chrono::milliseconds(a.timeoutMs), a.retries};
    Reporter reporter(streams.out, streams.err, {a.json, a.quiet}, ports.size(),
                      streams.errIsTerminal);
    std::vector<ExitStatus> statuses(ports.size(), ExitStatus::Ok);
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
                statuses[i] = StatusOf(report.outcome);
                if (results.IsOpen()) {
                    if (const std::string error = results.Append(port, job, report);
                        !error.empty()) {
                        reporter.Warn("the results file lacks the row of " + port.given + ": " +
                                      error);
                        statuses[i] = std::max(statuses[i], ExitStatus::NotWritten);
                    }
                }
            });
        }
    }
    reporter.Summary();
    return static_cast<int>(*std::max_element(statuses.begin(), statuses.end()));
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const CliStreams& streams,
           const port_discovery::PortDiscovery& discovery) {
    Arguments a;
    CLI::App app{std::string(kDescription), std::string(kProgram)};
    app.fallthrough();
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", std::string(kProgram) + " " + protocol::VersionText());
    for (const auto& option : GlobalOptions()) {
        Add(app, option, a);
    }
    for (const auto& subcommand : Subcommands()) {
        auto* command = app.add_subcommand(
            std::string(subcommand.name),
            std::string(subcommand.help) +
                (subcommand.namesParameters ? ParameterNames(true) : std::string()) +
                (subcommand.moreHelp != nullptr ? subcommand.moreHelp() : std::string()));
        for (const auto& option : subcommand.options) {
            Add(*command, option, a);
        }
        if (!subcommand.subcommands.empty()) {
            command->require_subcommand(1, 1);
        }
        for (const auto& inner : subcommand.subcommands) {
            auto* innerCommand =
                command->add_subcommand(std::string(inner.name), std::string(inner.help));
            for (const auto& option : inner.options) {
                Add(*innerCommand, option, a);
            }
        }
    }


    // Set last, so that the subcommands' help stays short.
    app.footer(std::string(kPortsHelp) + std::string(kFooter) + "\n" + ExitStatusHelp());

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

    const CLI::App* chosen = app.get_subcommands().front();
    const std::string name = chosen->get_name();
    if (name == "ports") {
        return ListPorts(streams, discovery, a.json);
    }
    if (name == "recipe") {
        return RunRecipe(chosen->get_subcommands().front()->get_name(), a, streams);
    }
    // Entries' times are compared as times: the moment asked for takes their form.
    std::string since;
    if (!a.since.empty()) {
        const auto moment = ParseSinceTime(a.since);
        if (!moment) {
            return Usage(streams, "--since: '" + a.since + "' is not " + std::string(kSinceForms));
        }
        since = journal::UtcText(*moment);
    }
    auto opened = OpenJournal(a, streams);
    if (const auto* error = std::get_if<UsageError>(&opened)) {
        return Usage(streams, error->message);
    }
    const auto journal = std::move(std::get<std::unique_ptr<journal::Journal>>(opened));
    if (name == "history") {
        if (!journal) {
            return Usage(streams, "history reads the journal, and this run keeps none (--journal none, or a build without one)");
        }
        return ShowHistory(*journal, a, std::move(since), streams);
    }
    if (a.ports.empty()) {
        return Usage(streams, "--port is required: the unit's port (COMn, a path or a by-id name)");
    }
    if (a.requireJournal && !journal) {
        return Usage(streams, "--require-journal needs a journal, and this run keeps none (--journal none, or a build without one)");
    }
    auto built = name == "restore"
                     ? (journal ? RestoreJob(*journal, a)
                                : UsageError{"restore reads the journal, and this run keeps none (--journal none, or a build without one)"})
                     : BuildJob(name, a);
    if (const auto* error = std::get_if<UsageError>(&built)) {
        return Usage(streams, error->message);
    }
    Job& job = std::get<Job>(built);
    job.waitForPort = std::chrono::seconds(a.waitForPortS);

    std::vector<ResolvedPort> ports;
    const auto devices = discovery.List();
    for (const auto& given : a.ports) {
        ResolvedPort port = ResolvePort(given, devices);
        // Two names of one device (a by-id link and its node, say) would run the job twice on
        // one unit, at once.
        for (const auto& other : ports) {
            if (other.canonicalDevice == port.canonicalDevice) {
                const std::string also =
                    other.given == given ? "" : " (as --port " + other.given + " does)";
                return Usage(streams, "--port " + given + " names " + port.canonicalDevice +
                                          " a second time" + also);
            }
        }
        ports.push_back(std::move(port));
    }
    if (const auto refused = CheckRestoreTargets(job, ports)) {
        return Usage(streams, refused->message);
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
    if (name == "station") {
        const int status =
            RunStation(a, ports, journal.get(), streams, logFile ? &record : nullptr, results,
                       discovery);
        return journal ? std::max(status, static_cast<int>(SayWhatWaits(*journal, streams)))
                       : status;
    }
    std::optional<JournalRecorder> recorder;
    if (journal) {
        job.watcher = &recorder.emplace(*journal, ports, a.requireJournal, job.source);
    }
    const int status = RunUnits(job, ports, a, streams, results, logFile ? &record : nullptr);
    if (journal) {
        return std::max(status, static_cast<int>(SayWhatWaits(*journal, streams)));
    }
    return status;
}

}  // namespace fancfg::cli
