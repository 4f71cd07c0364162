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

namespace fancfg::cli {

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
};

// The options that come before or after any subcommand.
std::span<const OptionEntry> GlobalOptions();
std::span<const SubcommandEntry> Subcommands();

// The exit statuses for the end of --help: one line each under a heading that help2man makes
// the manual page's EXIT STATUS section of.
std::string ExitStatusHelp();

}  // namespace fancfg::cli
