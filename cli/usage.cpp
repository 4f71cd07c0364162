/*
 * Describes the whole command line as constant tables, from which both the accepted arguments and
 * the help text can be drawn. An option entry ties a name to its help and to the member of
 * Arguments that receives the value, with a check where one is needed. A subcommand entry ties a
 * name to its options and to what carries it out: a function that runs alone, one that builds a
 * Job for the units, one that runs on the ports, or a nested table of further subcommands.
 * GlobalOptions and Subcommands hand the tables out as spans; ExitStatusHelp builds the closing
 * help section from the list of statuses.
 */
#include "cli/usage.h"

#include "cli/history_command.h"
#include "cli/job_builders.h"
#include "cli/joined_text.h"
#include "cli/ports_command.h"
#include "cli/recipe_commands.h"
#include "cli/station_command.h"
#include "config_file/config_lines.h"
#include "protocol/motor_speed.h"

namespace fancfg::cli {
namespace {

using A = Arguments;

// The default journal is where each system keeps a user's own data (journal/journal_location.h);
// the Windows build reaches no PostgreSQL server yet.
#ifdef _WIN32
constexpr std::string_view kJournalHelp =
    "where every read and write is recorded: a SQLite file (by default "
    "%LOCALAPPDATA%\\fancfg\\journal.sqlite3), or none (a line's PostgreSQL server is not "
    "reached from Windows yet)";
#else
// Both branches define the same name, so the --journal entry below needs no condition of its own.
// The variable in the path is printed as it stands, not expanded, which keeps the help the same
// for every user.
constexpr std::string_view kJournalHelp =
    "where every read and write is recorded: a SQLite file (by default "
    "$XDG_DATA_HOME/fancfg/journal.sqlite3), a PostgreSQL server shared by a line's stations, "
    "or none";
#endif

// How many lines a whole configuration file has, in the words of the help.
constexpr std::string_view kLines = kDecimal<config_file::kLineCount>;
// The help pieces come in pairs that kJoinedText puts around kLines at compile time, so the number
// in the help follows config_file::kLineCount. The space at the end of this piece and the one at
// the start of the next are the only ones around the number: a count of 20 would read "fewer than
// 20 lines".
constexpr std::string_view kPartialHelpStart = "take a file of fewer than ";
constexpr std::string_view kPartialHelpEnd =
    " lines: the unit's values are kept for the lines it lacks, as the panel's Open File keeps "
    "them";
// Used for recipe release, which takes no --partial: a recipe has to give every line, so its help
// says "all" where that of write allows fewer.
constexpr std::string_view kReleaseFileHelpStart = "the configuration file: all ";
constexpr std::string_view kReleaseFileHelpEnd = " lines, each a value of its list";
// The long parenthesis names the cases in which a value of the unit survives a write: reserved
// bytes, lines without a selection and missing lines. A change to how the wanted record is put
// together has to be reflected here, since this text is written by hand.
constexpr std::string_view kWriteHelpStart =
    "write a configuration file: Get All, put every line the file gives into that record, "
    "whatever its input mode (reserved bytes, and lines holding 255 or -1 for no selection or "
    "missing, keep the unit's values), Set All, then prove it with a fresh Get All; a file with a "
    "value its list does not hold, or fewer than ";
// Short files are refused only without --partial, while a value that its list does not hold is
// refused with or without it.
constexpr std::string_view kWriteHelpEnd =
    " lines without --partial, is refused before anything is sent";

// The fields are name, placeholder for the value, help, receiving member and, where needed, a
// check with its lowest and highest value. An empty placeholder marks a switch that takes no
// value. The bounds are in the unit the help names: --timeout ends at 600000 ms, which is 10
// minutes, and --wait-for-port at 3600 seconds, one hour. The result names under --results, the 10
// seconds under --wait-for-port and the status 3 under --require-journal are plain text, so a
// change to any of them elsewhere must be repeated here.
constexpr std::array kGlobalOptions{
    OptionEntry{"--port", "PORT",
                "the unit's port: COMn, a device path, a by-id name, socket://HOST:PORT or "
                "rfc2217://HOST:PORT; repeat it to run on several units at once, one thread each",
                &A::ports},
    OptionEntry{"--timeout", "MS", "how long a reply may take, in ms", &A::timeoutMs, Check::Range,
                1, 600000},
    OptionEntry{"--retries", "N", "how often an unanswered request is sent again", &A::retries,
                Check::Range, 0, 100},
    OptionEntry{"--wait-for-port", "SECONDS",
                "wait up to SECONDS for each unit's port to appear (a unit plugged in on a line, "
                "a serial server starting), then run on it; a unit whose port is lost during a "
                "write is written again once when the port comes back within SECONDS (10 "
                "without this option), and its result says so",
                &A::waitForPortS, Check::Range, 0, 3600},
    OptionEntry{"--results", "FILE.csv",
                "append one CSV row per unit: time, port, by-id name, adapter serial, firmware, "
                "subcommand, file, result (ok, mismatch, file-error, port-error, no-reply, "
                "journal-error, unproven), "
                "differences, reason (the step that failed and why); the time is UTC",
                &A::resultsPath},
    OptionEntry{"--log", "FILE",
                "append every frame and reply, in hex and in words, to FILE (one line each)",
                &A::logPath},
    OptionEntry{"--json", "", "machine-readable output: one JSON object per unit and line",
                &A::json},
    OptionEntry{"--quiet", "", "no progress lines and no notes", &A::quiet},
    OptionEntry{"--journal", "PATH|postgresql://...|none", kJournalHelp, &A::journal},
    OptionEntry{"--require-journal", "",
                "refuse to write a unit whose configuration the journal cannot record first "
                "(journal-error, status 3)",
                &A::requireJournal},
};

// The type is spelled out because an empty array has no element to deduce it from. Shared by
// ports, firmware and recipe, which take no options of their own.
constexpr std::array<OptionEntry, 0> kNoOptions{};

// This --json fills the same member as the global one, so the code that reads Arguments sees a
// single flag whichever entry matched.
constexpr std::array kReadOptions{
    OptionEntry{"--save", "FILE.QMT", "also save the configuration as the panel would", &A::save},
    OptionEntry{"--json", "", "machine-readable output", &A::json},
};

// Three kinds of option share this table: --since, --work-order and --label narrow the entries,
// --raw, --json and --csv choose how they are shown, and --check replaces the listing with a test
// of the hash chain. The 30 hex digits of --raw are two for each of a record's 15 bytes. In
// --since a zone shifts the moment: 14:30+01:00 means 13:30 UTC, while 14:30 alone is taken as
// UTC.
constexpr std::array kHistoryOptions{
    OptionEntry{"--since", "TIME",
                "only entries from this moment on: a date (2027-01-03, from midnight UTC) or an "
                "ISO 8601 time (2027-01-03T14:30, UTC unless it names a zone: Z, +01:00)",
                &A::since},
    OptionEntry{"--raw", "", "each record as its 30 hex digits instead of in words", &A::raw},
    OptionEntry{"--check", "",
                "check every entry against the journal's hash chain instead of listing them: "
                "names the first entry changed, or the first whose predecessor was removed "
                "(status 6)",
                &A::check},
    OptionEntry{"--json", "", "machine-readable output", &A::json},
    OptionEntry{"--work-order", "WO", "only the units a station wrote for this work order",
                &A::workOrder},
    OptionEntry{"--label", "LABEL", "only the entries of the unit with this label", &A::label},
    OptionEntry{"--csv", "",
                "one CSV row per entry, with a header: what a line's export needs, the station's "
                "recipe, label, operator, work order and fixture included",
                &A::csv},
};

// An entry whose name has no leading dashes, such as ID, is a positional argument; the tables
// below follow the same form. The switch beside it lifts the refusal to restore onto a different
// unit, and the reserved bytes stay the target's own even then.
constexpr std::array kEntryArgument{
    OptionEntry{"ID", "", "the journal entry's id, as history shows it", &A::entryId},
    OptionEntry{"--to-other-unit", "",
                "write the record to a unit other than the one it was read from (its reserved "
                "bytes stay that unit's own); without it such a restore is refused",
                &A::toOtherUnit},
};

// Shared by write, verify and diff, so a file is named the same way and --partial means the same
// for all three. An option added here appears in each of them.
constexpr std::array kWriteArguments{
    OptionEntry{"FILE.QMT", "", "the configuration file", &A::file},
    OptionEntry{"--partial", "", kJoinedText<kPartialHelpStart, kLines, kPartialHelpEnd>,
                &A::partial},
};

constexpr std::array kParameterArgument{
    OptionEntry{"PARAM", "", "the parameter", &A::parameter},
};

// VALUE has no check here because what it may be depends on PARAM: each parameter has its own list
// of items, so the two can only be judged together.
constexpr std::array kParameterAndValue{
    OptionEntry{"PARAM", "", "the parameter", &A::parameter},
    OptionEntry{"VALUE", "", "item text or position", &A::value},
};

// Serves both relay and use-sensor. The check covers the word itself, so a change to the accepted
// words affects both subcommands.
constexpr std::array kStateArgument{
    OptionEntry{"STATE", "", "on or off", &A::state, Check::OnOff},
};

// The bounds are the widest over the input modes, since the mode is known only once the unit has
// been asked. A speed that passes here can therefore still be refused later, when the range of the
// unit's own mode is applied.
constexpr std::array kSpeedArgument{
    OptionEntry{"SPEED", "", "the slider position", &A::speed, Check::Range,
                protocol::WidestMotorSpeedRange().lowest,
                protocol::WidestMotorSpeedRange().highest},
};

// The slider's ranges, by input mode, as the panel lays them out.
std::string MotorSpeedRangesHelp() {
    using protocol::InputMode;
    // The text is built when the help is asked for, which is why motor reaches it through a
    // function and not through its constant help string. Only the Pwm range is looked up for the
    // words "PWM and CAN", so the sentence holds as long as those two modes share one range.
    return protocol::MotorSpeedRangeText(protocol::MotorSpeedRangeOf(InputMode::AnalogSensor)) +
           " for the Analog Sensor input, " +
           protocol::MotorSpeedRangeText(protocol::MotorSpeedRangeOf(InputMode::Pwm)) +
           " for PWM and CAN; a SPEED outside the range of the unit's input mode is refused "
           "before it is sent";
}

// Name and revision are given separately here and become the NAME@REV by which approve, show and
// station find the recipe afterwards.
constexpr std::array kReleaseOptions{
    OptionEntry{"FILE.QMT", "", kJoinedText<kReleaseFileHelpStart, kLines, kReleaseFileHelpEnd>,
                &A::file},
    OptionEntry{"--name", "NAME", "the recipe's name (required)", &A::recipeName},
    OptionEntry{"--revision", "REV", "its revision (required)", &A::recipeRevision},
    OptionEntry{"--by", "PERSON", "who releases it (required)", &A::recipeBy},
};

// Here --by fills the same member as in release; the subcommand that runs decides whether the
// person is the releaser or the approver. The two must differ, which cannot be checked from the
// arguments alone, as the releaser's name is in the journal.
constexpr std::array kApproveOptions{
    OptionEntry{"NAME@REV", "", "the released recipe", &A::recipeId},
    OptionEntry{"--by", "PERSON", "who approves it: not the person who released it (required)",
                &A::recipeBy},
};

constexpr std::array kListOptions{
    OptionEntry{"--json", "", "machine-readable output", &A::json},
};

// Unlike station, show asks for the revision too: its placeholder has no brackets around @REV.
constexpr std::array kShowOptions{
    OptionEntry{"NAME@REV", "", "the released recipe", &A::recipeId},
    OptionEntry{"--json", "", "machine-readable output", &A::json},
};

// Defined ahead of kSubcommands because the recipe entry there refers to it. Each entry runs
// alone, as recipes live in the journal and no unit has to be reached.
constexpr std::array kRecipeSubcommands{
    SubcommandEntry{.name = "release",
                    .help = "store a whole configuration file in the journal as NAME@REV: its "
                            "values, their fingerprint, the file's SHA-256, who released it and "
                            "when; a file with a line that gives no value, or a NAME@REV "
                            "released already, is refused",
                    .options = kReleaseOptions,
                    .runsAlone = &RunRecipeRelease},
    SubcommandEntry{.name = "approve",
                    .help = "approve a released recipe, by a person other than the one who "
                            "released it",
                    .options = kApproveOptions,
                    .runsAlone = &RunRecipeApprove},
    SubcommandEntry{.name = "list",
                    .help = "every released recipe: NAME@REV, fingerprint, released, approved",
                    .options = kListOptions,
                    .runsAlone = &RunRecipeList},
    SubcommandEntry{.name = "show",
                    .help = "one recipe: its values in words, fingerprint, file and signatures",
                    .options = kShowOptions,
                    .runsAlone = &RunRecipeShow},
};

// NAME without a revision means the newest approved one, so the same command line can pick another
// revision once a newer one is approved; NAME@REV pins it. No entry here names a check, so the
// conditions in the help, such as a token for an address off loopback or a label that matches the
// whole pattern, are not expressed in this table.
constexpr std::array kStationOptions{
    OptionEntry{"NAME[@REV]", "",
                "the released recipe to write (NAME alone: its newest approved revision)",
                &A::recipeId},
    OptionEntry{"--operator", "NAME", "the operator, shown on the page and kept with each unit",
                &A::operatorName},
    OptionEntry{"--work-order", "WO", "the work order, shown on the page and kept with each unit",
                &A::workOrder},
    OptionEntry{"--http", "ADDRESS:PORT",
                "where the operator's page is served (127.0.0.1:8470; port 0: any free port); "
                "an address other than a loopback one needs --token",
                &A::http},
    OptionEntry{"--label-pattern", "REGEX", "the whole of every unit's label must match REGEX",
                &A::labelPattern},
    OptionEntry{"--allow-unapproved", "",
                "run a recipe nobody has approved yet; the page says so in red",
                &A::allowUnapproved},
    OptionEntry{"--token", "TOKEN",
                "the secret the page asks for once, and without which every request is refused; "
                "required off loopback, never logged or shown",
                &A::token},
};

// Subcommands that run on a unit take their name from SubcommandName, so the name typed and the
// one used elsewhere for the enum value cannot drift apart; ports, history, recipe and station
// have no enum value and spell theirs out. The order is not that of Subcommand, diff for one comes
// right after verify, so an entry must be looked up by name and not by the enum's number. The help
// of get and motor ends in a colon and a space because more follows: the parameter names for get,
// the speed ranges for motor.
constexpr std::array kSubcommands{
    SubcommandEntry{.name = "ports",
                    .help = "list the serial devices present",
                    .options = kNoOptions,
                    .runsAlone = &RunPorts},
    SubcommandEntry{.name = SubcommandName(Subcommand::Firmware),
                    .help = "show the firmware version",
                    .options = kNoOptions,
                    .buildsJob = &FirmwareJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Read),
                    .help = "Get All: every parameter in the panel's words and the reserved bytes",
                    .options = kReadOptions,
                    .buildsJob = &ReadJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Write),
                    .help = kJoinedText<kWriteHelpStart, kLines, kWriteHelpEnd>,
                    .options = kWriteArguments,
                    .buildsJob = &WriteJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Verify),
                    .help = "compare a unit's configuration with a file, writing nothing; the "
                            "file is checked as for write",
                    .options = kWriteArguments,
                    .buildsJob = &VerifyJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Diff),
                    .help = "the parameters in which a unit differs from a file, each with the "
                            "file's value and the unit's, writing nothing; the file is checked "
                            "as for write",
                    .options = kWriteArguments,
                    .buildsJob = &DiffJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Get),
                    .help = "read one parameter: ",
                    .options = kParameterArgument,
                    .namesParameters = true,
                    .buildsJob = &GetJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Set),
                    .help = "set one parameter and read it back to prove it: VALUE is the "
                            "panel's item text (\"1.0s\", \"110 degrees\", \"Yes\") or its "
                            "position in the list",
                    .options = kParameterAndValue,
                    .buildsJob = &SetJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Relay),
                    .help = "switch the auxiliary relay",
                    .options = kStateArgument,
                    .buildsJob = &RelayJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::Motor),
                    .help = "drive the motor at SPEED, as the panel's slider: ",
                    .options = kSpeedArgument,
                    .moreHelp = &MotorSpeedRangesHelp,
                    .buildsJob = &MotorJob},
    SubcommandEntry{.name = SubcommandName(Subcommand::UseSensor),
                    .help = "on: the controller follows its sensor; off: the motor speed "
                            "drives it",
                    .options = kStateArgument,
                    .buildsJob = &UseSensorJob},
    SubcommandEntry{.name = "history",
                    .help =
                        "the journal's entries, newest first: id, kind, time, station, port, "
                        "firmware, record (each parameter = its value in the panel's words; hex "
                        "with --raw), result, the file a write or comparison worked from with "
                        "its SHA-256, and the fingerprint of what the unit held (with --port: that "
                        "port's only)",
                    .options = kHistoryOptions,
                    .runsAlone = &RunHistory},
    SubcommandEntry{.name = SubcommandName(Subcommand::Restore),
                    .help = "write the record of journal entry ID back to the unit it was read "
                            "from as write does: Set All, then prove it with a fresh Get All; a "
                            "record that names no item of a list is refused",
                    .options = kEntryArgument,
                    .buildsJob = &RestoreJob},
    SubcommandEntry{.name = "recipe",
                    .help = "released recipes in the journal: 'recipe release FILE.QMT --name "
                            "NAME --revision REV --by PERSON', 'recipe approve NAME@REV --by "
                            "PERSON' (a second person), 'recipe list', 'recipe show NAME@REV'; a "
                            "released recipe never changes: a new revision is a new recipe",
                    .options = kNoOptions,
                    .subcommands = kRecipeSubcommands},
    SubcommandEntry{
        .name = "station",
        .help = "a production station, one fixture per --port, until Ctrl+C: the operator's "
                "page (at the address it says) shows a tile per fixture; a unit is written "
                "with the approved recipe's values from the journal, as write writes a file, "
                "once it is on its port and its label is scanned, and its tile says PASS "
                "with the fingerprint or FAIL with the reason until the unit is taken away; "
                "a label that passed already needs Re-work on the page; each unit's journal "
                "entries hold the recipe, label, operator, work order, fixture and result",
        .options = kStationOptions,
        .runsOnPorts = &RunStation},
};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run and callers
// may keep it.
std::span<const OptionEntry> GlobalOptions() {
    return kGlobalOptions;
}

// Gives the top level only; the subcommands of recipe are reached through its own entry.
std::span<const SubcommandEntry> Subcommands() {
    return kSubcommands;
}

std::string ExitStatusHelp() {
    // help2man starts a section of the manual page at a line "*Name*".
    std::string text = "*Exit status*\n";
    // One line per status in the order of the list, with two spaces before the number and two
    // after it, so status 3 starts as "  3  " and its meaning follows.
    for (const auto& entry : kExitStatuses) {
        text += "  " + std::to_string(static_cast<int>(entry.status)) + "  " +
                std::string(entry.meaning) + '\n';
    }
    // The rule goes last and without indent, which sets it apart from the rows above as ordinary
    // text of the same section.
    return text + std::string(kExitStatusRule) + '\n';
}

}  // namespace fancfg::cli
