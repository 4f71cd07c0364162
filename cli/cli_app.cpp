/*
 * Turns a command line into work on controllers and an exit status. RunCli builds the parser from
 * the option and subcommand tables, and parsing fills one Arguments object through member
 * pointers. The entry of the innermost command chosen then either runs alone or goes to
 * RunOnUnits, which settles journal, job, ports and output files in that order and returns a usage
 * error before any unit's thread starts. A job runs in RunUnits with one thread per port, while an
 * entry without a job gets the ports as a whole. Statuses from units, results file and journal are
 * merged by taking the largest.
 */
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>
#include <variant>

#include "cli/command_context.h"
#include "cli/console.h"
#include "cli/exchange.h"
#include "cli/journal_open.h"
#include "cli/journal_recorder.h"
#include "cli/link_log.h"
#include "cli/parameters.h"
#include "cli/port_lookup.h"
#include "cli/report.h"
#include "cli/unit_job.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "journal/adapter_match.h"
#include "journal/journal.h"
#include "protocol/value_lists.h"

namespace fancfg::cli {
namespace {

// One record of this size serves all the ports of a run together, not one for each port.
constexpr std::size_t kLogEntriesKept = 64;

constexpr std::string_view kDescription =
    "Configure, verify and test fan-motor controllers from a script: the same subcommand runs "
    "on every --port at once, and each unit's result is reported as soon as it is known.";

#ifdef _WIN32
// Either variant is joined directly to kNetworkPortsHelp, whose indented lines continue under this
// "Ports:" heading, so the text has to end with a newline.
constexpr std::string_view kLocalPortsHelp = R"(Ports:
  COMn is the Windows serial port of that name, as in the panel; 'fancfg-cli ports' lists
  the ports present; any other name without a scheme is opened as it stands.
)";
#else
constexpr std::string_view kLocalPortsHelp = R"(Ports:
  COMn is /dev/ttyS(n-1), as in the panel; a path is opened as it stands; a bare name is the
  /dev/serial/by-id name (or node name, ttyUSB0) of a device 'fancfg-cli ports' lists.
)";
#endif
// On every system.
constexpr std::string_view kNetworkPortsHelp =
    R"(  A controller behind a serial server on another machine is socket://HOST:PORT (the bytes
  pass as they are; the server sets the line up) or rfc2217://HOST:PORT (RFC 2217: this tool
  sets the server's line to 9600 baud 8N1; ser2net: accepter: telnet(rfc2217),tcp,PORT).
)";

// The figures in this text (4 ms, 100 ms, status 5) are typed in, not taken from the code that
// applies them, so a change there has to be repeated here.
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

// Puts one entry of the usage tables on the command line.
void Add(CLI::App& app, const OptionEntry& entry, Arguments& a) {
    const std::string name(entry.name);
    const std::string help(entry.help);
    // CLI11 also treats a name without a leading dash as positional, so this test agrees with what
    // add_option makes of the same name.
    const bool positional = !entry.name.starts_with('-');
    // The binding holds one of several pointer-to-member types. Visiting it gives a reference into
    // `a`, which the parser keeps and writes to during the parse, so `a` has to outlive the app.
    CLI::Option* option = std::visit(
        [&](auto member) -> CLI::Option* {
            auto& target = a.*member;
            // `target` is a reference, so its type is bool& and would not compare equal to bool
            // without remove_reference. A bool becomes a flag, which stands without a value;
            // through add_option it would expect one.
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(target)>, bool>) {
                return app.add_flag(name, target, help);
            } else {
                return app.add_option(name, target, help);
            }
        },
        entry.binding);
    // A positional argument is mandatory, and its valueName is not used. For an option, valueName
    // replaces the type name that CLI11 would print in the help.
    if (positional) {
        option->required();
    } else if (!entry.valueName.empty()) {
        option->type_name(std::string(entry.valueName));
    }
    switch (entry.check) {
        case Check::None:
            break;
        case Check::Range:
            // Both bounds are accepted values.
            option->check(CLI::Range(entry.low, entry.high));
            // The default shown in the help is read from the bound member at this moment, so
            // Arguments must still hold its initial values. A required positional has no use for a
            // default.
            if (!positional) {
                option->capture_default_str();
            }
            break;
        case Check::OnOff:
            option->check(CLI::IsMember({"on", "off"}));
            break;
    }
}

// There is no default case, so a compiler can warn when a new Outcome is not mapped. The return
// after the switch only serves values outside the listed ones.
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

// A restore onto a unit the entry was not read from needs --to-other-unit.
std::optional<UsageError> CheckRestoreTargets(const Job& job,
                                              const std::vector<ResolvedPort>& ports) {
    // Only a restore is tied to the unit its record came from, and --to-other-unit lifts that tie.
    if (job.subcommand != Subcommand::Restore || job.toOtherUnit) {
        return std::nullopt;
    }
    const journal::Entry& from = job.recordFrom;
    for (const ResolvedPort& port : ports) {
        // The last member stays empty because only the port is known here: RunUnits has not
        // started.
        const journal::UnitIdentity target{port.given, port.byIdName, port.adapterSerial, {}};
        // One port that does not match refuses the whole run, the matching ports included, so a
        // restore is never left done on some of the units by this check.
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

// Needs at least one port, since the maximum at the end is read without a check for an empty list;
// RunOnUnits has refused an empty list by then. The job, the reporter and the results file are
// shared by all the threads.
int RunUnits(const Job& job, const std::vector<ResolvedPort>& ports, const Arguments& a,
             const CliStreams& streams, ResultsFile& results, comm_log::CommLog* record) {
    const ExchangeSettings settings{std::chrono::milliseconds(a.timeoutMs), a.retries};
    Reporter reporter(streams.out, streams.err, {a.json, a.quiet}, ports.size(),
                      streams.errIsTerminal);
    // Sized before the threads start, so no element moves while they run. Each thread writes only
    // its own index, which needs no lock.
    std::vector<ExitStatus> statuses(ports.size(), ExitStatus::Ok);
    {
        // The threads are joined when this vector is destroyed at the end of the block. The
        // summary and the maximum below therefore see every unit finished; without the block they
        // would race with the threads.
        std::vector<std::jthread> units;
        units.reserve(ports.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            // The index is captured by value because the loop changes it while earlier threads
            // run. What is captured by reference is declared outside the block and outlives the
            // join.
            units.emplace_back([&, i] {
                const ResolvedPort& port = ports[i];
                const ProgressSink progress = [&](std::string_view step) {
                    reporter.Progress(port, step);
                };
                // Each unit has its own LinkLog, named by the port as given, on the one shared
                // record. Without a log file it stays empty and RunUnit gets a null pointer.
                std::optional<LinkLog> link;
                if (record != nullptr) {
                    link.emplace(*record, port.given);
                }
                const UnitReport report = RunUnit(job, port.given, port.device, settings, progress,
                                                  link ? &*link : nullptr);
                reporter.Finished(port, job, report);
                statuses[i] = StatusOf(report.outcome);
                if (results.IsOpen()) {
                    if (const std::string error = results.Append(port, job, report);
                        !error.empty()) {
                        reporter.Warn("the results file lacks the row of " + port.given + ": " +
                                      error);
                        // The larger value stays, so a lost row can raise a unit's status but
                        // never hides one that already ranks higher.
                        statuses[i] = std::max(statuses[i], ExitStatus::NotWritten);
                    }
                }
            });
        }
    }
    reporter.Summary();
    // The numeric order of ExitStatus acts as the order of severity: with three units, the one
    // with the largest value decides the exit status alone.
    return static_cast<int>(*std::max_element(statuses.begin(), statuses.end()));
}

// The subcommand's entry behind each command of the parsed command line.
struct CommandEntries {
    // Both pointers are used after RunCli's loops have ended, so the table behind Subcommands()
    // has to outlive them and must not be a temporary.
    std::vector<std::pair<const CLI::App*, const SubcommandEntry*>> entries;

    void Add(const CLI::App* command, const SubcommandEntry& entry) {
        entries.emplace_back(command, &entry);
    }
    // The command must have been added before, as a miss is not checked for. RunCli keeps to this
    // by adding each command right after creating it.
    const SubcommandEntry& Of(const CLI::App* command) const {
        return *std::find_if(entries.begin(), entries.end(), [command](const auto& entry) {
                    return entry.first == command;
                })->second;
    }
};

// A subcommand that runs on every --port: its job, its ports, its files, then the units.
// A subcommand on every --port: a job built for each unit, or the units taken as a whole.
int RunOnUnits(const SubcommandEntry& entry, const CommandContext& context) {
    const Arguments& a = context.arguments;
    const CliStreams& streams = context.streams;
    // The journal is opened first because building a job may need it.
    auto opened = OpenJournal(a, streams);
    if (const auto* error = std::get_if<UsageError>(&opened)) {
        return Usage(streams, error->message);
    }
    // Null when the run keeps no journal. It stays owned here, and the job builder and runsOnPorts
    // only borrow the raw pointer.
    const auto journal = std::move(std::get<std::unique_ptr<journal::Journal>>(opened));
    if (a.ports.empty()) {
        return Usage(streams, "--port is required: the unit's port (COMn, a path or a by-id name)");
    }
    if (a.requireJournal && !journal) {
        return Usage(streams,
                     "--require-journal needs a journal, and this run keeps none "
                     "(--journal none, or a build without one)");
    }
    // Stays empty for an entry without buildsJob, which is what later sends the run to
    // runsOnPorts; an entry that reaches this function must have one of the two.
    std::optional<Job> job;
    if (entry.buildsJob != nullptr) {
        auto built = entry.buildsJob(a, journal.get());
        if (const auto* error = std::get_if<UsageError>(&built)) {
            return Usage(streams, error->message);
        }
        job = std::move(std::get<Job>(built));
        job->waitForPort = std::chrono::seconds(a.waitForPortS);
    }

    std::vector<ResolvedPort> ports;
    // Listed once, so that all the given names are resolved against the same set of devices.
    const auto devices = context.discovery.List();
    for (const auto& given : a.ports) {
        ResolvedPort port = ResolvePort(given, devices);
        // Two names of one device (a by-id link and its node, say) would run the job twice on
        // one unit, at once.
        for (const auto& other : ports) {
            if (other.canonicalDevice == port.canonicalDevice) {
                // The other name is mentioned only when it differs. If ttyUSB0 and /dev/ttyUSB0
                // resolve to one device, the second is refused "(as --port ttyUSB0 does)"; the
                // same text given twice gets no such addition.
                const std::string also =
                    other.given == given ? "" : " (as --port " + other.given + " does)";
                return Usage(streams, "--port " + given + " names " + port.canonicalDevice +
                                          " a second time" + also);
            }
        }
        ports.push_back(std::move(port));
    }
    if (job) {
        // Checked before the results and log files are opened, so a refused restore does not touch
        // them.
        if (const auto refused = CheckRestoreTargets(*job, ports)) {
            return Usage(streams, refused->message);
        }
    }
    ResultsFile results;
    if (!a.resultsPath.empty()) {
        if (const std::string error = results.Open(a.resultsPath); !error.empty()) {
            return Usage(streams, "cannot open the results file " + error);
        }
    }
    // Only what the file needs is kept in memory: the record holds a few entries at a time.
    comm_log::CommLog record(kLogEntriesKept);
    // The order of these declarations matters: destruction runs backwards, so the subscription
    // ends first, then the file closes, and the record it followed goes last.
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
    comm_log::CommLog* const lineRecord = logFile ? &record : nullptr;
    int status = 0;
    if (job) {
        // The job keeps a pointer to this recorder, which lives only to the end of this block.
        // RunUnits joins its threads before returning, so none of them uses it later, and the job
        // must not be run again after the block.
        std::optional<JournalRecorder> recorder;
        if (journal) {
            job->watcher = &recorder.emplace(*journal, ports, a.requireJournal, job->source);
        }
        status = RunUnits(*job, ports, a, streams, results, lineRecord);
    } else {
        status = entry.runsOnPorts(a, ports, journal.get(), streams, lineRecord, results,
                                   context.discovery);
    }
    if (journal) {
        // Asked after the recorder is gone and the units are done. Its status can only raise the
        // run's own.
        return std::max(status, static_cast<int>(SayWhatWaits(*journal, streams)));
    }
    return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const CliStreams& streams,
           const port_discovery::PortDiscovery& discovery) {
    // Declared before the app, whose options refer to its members, so that it is destroyed after
    // it.
    Arguments a;
    CLI::App app{std::string(kDescription), std::string(kProgram)};
    // Lets a global option stand after the subcommand's name: what the subcommand does not know is
    // tried on its parent. CLI11 subcommands inherit this setting when created, so it has to come
    // before they are added.
    app.fallthrough();
    // Exactly one subcommand has to be given, which is why the front() after the parse finds one.
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", std::string(kProgram) + " " + protocol::VersionText());
    for (const auto& option : GlobalOptions()) {
        Add(app, option, a);
    }
    CommandEntries entries;
    for (const auto& subcommand : Subcommands()) {
        auto* command = app.add_subcommand(
            std::string(subcommand.name),
            std::string(subcommand.help) +
                (subcommand.namesParameters ? NamesWithCodes() : std::string()) +
                (subcommand.moreHelp != nullptr ? subcommand.moreHelp() : std::string()));
        entries.Add(command, subcommand);
        for (const auto& option : subcommand.options) {
            Add(*command, option, a);
        }
        // A command that only groups others must not be chosen by itself, so one of its inner
        // commands is demanded.
        if (!subcommand.subcommands.empty()) {
            command->require_subcommand(1, 1);
        }
        for (const auto& inner : subcommand.subcommands) {
            auto* innerCommand =
                command->add_subcommand(std::string(inner.name), std::string(inner.help));
            entries.Add(innerCommand, inner);
            for (const auto& option : inner.options) {
                Add(*innerCommand, option, a);
            }
        }
    }

    // Set last, so that the subcommands' help stays short.
    app.footer(std::string(kLocalPortsHelp) + std::string(kNetworkPortsHelp) +
               std::string(kFooter) + "\n" + ExitStatusHelp());

    try {
        // CLI11 takes a vector of arguments last one first: {"restore", "7"} is passed as {"7",
        // "restore"}. The program's name must not be among them.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Requests for help or the version arrive here as well, as exceptions with code 0. The
        // texts are collected first so that they go out through Print to the caller's streams.
        std::ostringstream out;
        std::ostringstream err;
        const int code = app.exit(e, out, err);
        Print(streams.out, out.str());
        Print(streams.err, err.str());
        // CLI11's own codes, such as 106 for a missing required option, are folded into BadUsage,
        // so callers see only this tool's statuses.
        return code == 0 ? 0 : static_cast<int>(ExitStatus::BadUsage);
    }

    // The command chosen, down to the one that runs (recipe's own subcommands).
    const CLI::App* chosen = app.get_subcommands().front();
    // Without arguments, get_subcommands() gives only the commands found in the parse. For "recipe
    // approve" the loop goes from recipe to approve and stops there, as approve has none below it.
    while (!chosen->get_subcommands().empty()) {
        chosen = chosen->get_subcommands().front();
    }
    const SubcommandEntry& entry = entries.Of(chosen);
    const CommandContext context{a, streams, discovery};
    // An entry with runsAlone skips all of RunOnUnits, including its journal opening and its
    // demand for a --port.
    return entry.runsAlone != nullptr ? entry.runsAlone(context) : RunOnUnits(entry, context);
}

}  // namespace fancfg::cli
