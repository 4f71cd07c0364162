#pragma once
// fancfg-cli's contract with the scripts that call it, written once as data: its options, its
// subcommands and its exit statuses. The command line is parsed from these tables, --help is
// made from them, the manual page from --help (help2man), and a test holds the README to them.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fancfg::comm_log {
class CommLog;
}

namespace fancfg::port_discovery {
class PortDiscovery;
}

namespace fancfg::journal {
class Journal;
}

namespace fancfg::cli {

struct CliStreams;
struct CommandContext;
struct Job;
struct ResolvedPort;
class ResultsFile;
struct UsageError;

enum class ExitStatus : int {
    Ok = 0,
    Mismatch = 1,
    BadUsage = 2,
    PortError = 3,
    NoReply = 4,
    NotWritten = 5,
    JournalBroken = 6,
};

struct ExitStatusEntry {
    ExitStatus status;
    std::string_view meaning;
};

inline constexpr std::array kExitStatuses{
    ExitStatusEntry{ExitStatus::Ok, "every unit is ok"},
    ExitStatusEntry{ExitStatus::Mismatch,
                    "a unit does not hold what was asked for, or differs from the file (mismatch)"},
    ExitStatusEntry{ExitStatus::BadUsage, "bad usage or a bad file: nothing was sent to any unit"},
    ExitStatusEntry{ExitStatus::PortError,
                    "a port could not be opened, did not appear within --wait-for-port, or "
                    "failed; a write went out but the link was lost before its read-back "
                    "(unproven); or, with --require-journal, the journal could not record a unit "
                    "before a write (journal-error)"},
    ExitStatusEntry{ExitStatus::NoReply,
                    "a controller did not answer, or its answer was not a well-formed reply "
                    "(no-reply)"},
    ExitStatusEntry{ExitStatus::NotWritten,
                    "a file the run writes (a results row, read --save) could not be written, or "
                    "journal entries were lost (neither the journal nor its spool took them)"},
    ExitStatusEntry{ExitStatus::JournalBroken,
                    "history --check found an entry changed or removed"},
};

consteval bool NumberedInOrder() {
    for (std::size_t i = 0; i < kExitStatuses.size(); ++i) {
        if (static_cast<std::size_t>(kExitStatuses[i].status) != i) {
            return false;
        }
    }
    return true;
}
static_assert(NumberedInOrder(), "each exit status once, in order of its number");

inline constexpr std::string_view kExitStatusRule = "With several units the highest status wins.";

// What the command line asked for.
struct Arguments {
    std::vector<std::string> ports;
    int timeoutMs = 1000;
    int retries = 2;
    int waitForPortS = 0;
    std::string resultsPath;
    std::string logPath;
    bool json = false;
    bool quiet = false;
    std::string file;
    bool partial = false;
    std::string save;
    std::string parameter;
    std::string value;
    std::string state;
    int speed = 0;
    std::string journal;
    bool requireJournal = false;
    std::string since;           // history
    bool raw = false;            // history
    bool check = false;          // history
    std::string entryId;         // restore
    bool toOtherUnit = false;    // restore
    std::string recipeName;      // recipe release
    std::string recipeRevision;  // recipe release
    std::string recipeBy;        // recipe release, approve
    std::string recipeId;        // recipe approve, show: NAME@REV; station: NAME[@REV]
    std::string operatorName;    // station
    std::string workOrder;       // station, history
    std::string label;           // history
    bool csv = false;            // history
    std::string http;            // station: ADDRESS:PORT
    std::string labelPattern;    // station
    bool allowUnapproved = false;  // station
    std::string token;           // station
};

// Where an option or argument puts its value.
using Binding = std::variant<bool Arguments::*, int Arguments::*, std::string Arguments::*,
                             std::vector<std::string> Arguments::*>;

enum class Check {
    None,
    Range,  // a whole number from `low` to `high`
    OnOff,  // "on" or "off"
};

// An option ("--port") or, when its name does not start with a dash, a positional argument
// ("FILE.QMT"), which is always required. A flag is an option bound to a bool.
struct OptionEntry {
    std::string_view name;
    std::string_view valueName;  // shown after an option's name; empty for flags and arguments
    std::string_view help;
    Binding binding;
    Check check = Check::None;
    int low = 0;
    int high = 0;
};

// How a subcommand runs, one of three ways: on its own (the journal's history, the ports present),
// returning the exit status; as a job on every --port, built before any port is opened (null
// journal: the run keeps none), or why it cannot be; or on all the --port units at once, with the
// run's journal, line record (null without --log) and results file (the production station).
using RunsAlone = int (*)(const CommandContext& context);
using BuildsJob = std::variant<Job, UsageError> (*)(const Arguments& a, journal::Journal* journal);
using RunsOnPorts = int (*)(const Arguments& a, const std::vector<ResolvedPort>& ports,
                            journal::Journal* journal, const CliStreams& streams,
                            comm_log::CommLog* record, ResultsFile& results,
                            const port_discovery::PortDiscovery& discovery);

struct SubcommandEntry {
    std::string_view name;
    std::string_view help;
    std::span<const OptionEntry> options;  // its own options and arguments, in order
    // The help goes on with the names of the parameters that get and set take.
    bool namesParameters = false;
    // The help goes on with this text, made from rules kept elsewhere; null: nothing more.
    std::string (*moreHelp)() = nullptr;
    // Its own subcommands, one of which it needs ("recipe release"); none for most.
    std::span<const SubcommandEntry> subcommands = {};
    // How it runs, when it has no subcommands of its own: one of the three.
    RunsAlone runsAlone = nullptr;
    BuildsJob buildsJob = nullptr;
    RunsOnPorts runsOnPorts = nullptr;
};

// A subcommand with subcommands of its own runs through them; any other runs one way.
constexpr bool RunsOneWay(const SubcommandEntry& entry) {
    if (!entry.subcommands.empty()) {
        if (entry.runsAlone != nullptr || entry.buildsJob != nullptr ||
            entry.runsOnPorts != nullptr) {
            return false;
        }
        for (const auto& inner : entry.subcommands) {
            if (!RunsOneWay(inner)) {
                return false;
            }
        }
        return true;
    }
    return (entry.runsAlone != nullptr ? 1 : 0) + (entry.buildsJob != nullptr ? 1 : 0) +
               (entry.runsOnPorts != nullptr ? 1 : 0) ==
           1;
}

// The options that come before or after any subcommand.
std::span<const OptionEntry> GlobalOptions();
std::span<const SubcommandEntry> Subcommands();

// The exit statuses for the end of --help: one line each under a heading that help2man makes
// the manual page's EXIT STATUS section of.
std::string ExitStatusHelp();

}  // namespace fancfg::cli
