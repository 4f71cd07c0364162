// The tool's contract as its users read it: --help and the README say what the usage tables say.

#include "cli/usage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/unit_job.h"
#include "config_file/config_lines.h"
#include "cli_fixture.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;

using Row = std::vector<std::string>;

// Strips spaces only, so a tab stays part of the text. `"  ok "` becomes `"ok"`, and inner spaces
// are kept.
std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // For an empty or all-blank cell, `first` is npos, and `substr` would throw on that position;
    // the empty string is returned instead.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The cells of a Markdown table row, "\|" kept as "|".
Row Cells(const std::string& line) {
    Row cells;
    std::string cell;
    // Starts at 1 to step over the row's opening bar. A cell is stored only when its closing bar
    // is reached, so `| 0 | ok |` gives {"0", "ok"} and anything after the last bar is dropped.
    for (std::size_t i = 1; i < line.size(); ++i) {
        // The extra `++i` consumes the escaped bar; otherwise the next round would take it for the
        // end of the cell.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The rows of the table in the README's fancfg-cli section whose first header cell is `first`.
std::vector<Row> ReadmeTable(const std::string& first) {
    // A README that can't be opened yields no lines, hence an empty table, which then differs from
    // any non-empty expectation in the tests.
    std::ifstream in(FANCFG_README);
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) {
            // Any other "## " heading ends the section. A "### " heading does not match the
            // prefix, since its third character is no space, so subsections still belong to it.
            inSection = line == "## fancfg-cli";
        } else if (inSection) {
            lines.push_back(line);
        }
    }
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with('|') || Cells(lines[i]).front() != first) {
            continue;
        }
        // Skips two lines, the header and the dashes under it, then takes rows up to the first
        // line that doesn't open with a bar.
        for (i += 2; i < lines.size() && lines[i].starts_with('|'); ++i) {
            rows.push_back(Cells(lines[i]));
        }
        // Only the first matching table counts; a later one with the same header cell is not read.
        break;
    }
    return rows;
}

// Every "--option" and every `backticked` first word of the first cells.
std::set<std::string> FirstCellWords(const std::vector<Row>& rows, const std::regex& word) {
    std::set<std::string> words;
    for (const auto& row : rows) {
        // The iterators point into the row's own cell and at `word`, so both must outlive the
        // loop. A cell naming several options yields one match for each.
        for (std::sregex_iterator it(row.front().begin(), row.front().end(), word), end; it != end;
             ++it) {
            // Stores capture group 1, so every pattern passed in needs a group. The set drops
            // repeats and makes the README's row order irrelevant.
            words.insert((*it)[1]);
        }
    }
    return words;
}

// Checked here rather than by the compiler: GCC takes a function's address compared with null
// for no constant in its sanitizer builds.
TEST(Usage, EachSubcommandRunsOneWay) {
    for (const SubcommandEntry& entry : Subcommands()) {
        EXPECT_TRUE(RunsOneWay(entry))
            << entry.name
            << ": a subcommand runs on its own, as a job on every unit, on all the units at once, "
               "or through its own subcommands";
    }
}

TEST(Usage, TheReadmesExitStatusesAreTheTools) {
    std::vector<Row> expected;
    for (const auto& entry : kExitStatuses) {
        expected.push_back(
            {std::to_string(static_cast<int>(entry.status)), std::string(entry.meaning)});
    }
    // Compares whole rows in order: the README table must have exactly two columns and follow the
    // order of `kExitStatuses`.
    EXPECT_EQ(ReadmeTable("exit status"), expected);
}

TEST(Usage, TheReadmeListsEveryOptionAndSubcommandAndNoOther) {
    std::set<std::string> options;
    for (const auto& option : GlobalOptions()) {
        options.insert(std::string(option.name));
    }
    // Set equality fails both ways, on an option the README lacks and on one the tool no longer
    // has. The pattern stops at the first character that is neither a lowercase letter nor a
    // hyphen, so `--port PORT` gives `--port`.
    EXPECT_EQ(FirstCellWords(ReadmeTable("option"), std::regex("(--[a-z-]+)")), options);

    std::set<std::string> subcommands;
    for (const auto& subcommand : Subcommands()) {
        subcommands.insert(std::string(subcommand.name));
    }
    // The backtick stays outside the group, so a cell with `write FILE` in backticks gives
    // "write"; a closing backtick followed by a space matches nothing.
    EXPECT_EQ(FirstCellWords(ReadmeTable("subcommand"), std::regex("`([a-z-]+)")), subcommands);
}

TEST(Usage, HelpCarriesEveryOptionSubcommandAndExitStatus) {
    const CliRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const auto& option : GlobalOptions()) {
        EXPECT_THAT(help.out, HasSubstr(std::string(option.name))) << option.name;
    }
    for (const auto& subcommand : Subcommands()) {
        // The spaces around the name tie the match to a listing entry; a bare name could be found
        // inside a longer word.
        EXPECT_THAT(help.out, HasSubstr("  " + std::string(subcommand.name) + " "))
            << subcommand.name;
    }
    // A section of the manual page; help2man makes one of a line "*Name*".
    EXPECT_THAT(help.out, HasSubstr("\n*Exit status*\n"));
    for (const auto& entry : kExitStatuses) {
        EXPECT_THAT(help.out, HasSubstr("  " + std::to_string(static_cast<int>(entry.status)) +
                                        "  " + std::string(entry.meaning) + "\n"));
    }
    EXPECT_THAT(help.out, HasSubstr(std::string(kExitStatusRule)));
}

TEST(Usage, ASubcommandsHelpCarriesItsOwnSubcommandsAndTheirOptions) {
    // Counts the inner subcommands visited, so that the test can't pass by having found none to
    // check.
    std::size_t nested = 0;
    for (const auto& subcommand : Subcommands()) {
        if (subcommand.subcommands.empty()) {
            continue;
        }
        const CliRun help = RunTool({std::string(subcommand.name), "--help"});
        EXPECT_EQ(help.status, 0);
        for (const auto& inner : subcommand.subcommands) {
            ++nested;
            EXPECT_THAT(help.out, HasSubstr("  " + std::string(inner.name) + " ")) << inner.name;
            const CliRun innerHelp =
                RunTool({std::string(subcommand.name), std::string(inner.name), "--help"});
            for (const auto& option : inner.options) {
                EXPECT_THAT(innerHelp.out, HasSubstr(std::string(option.name))) << option.name;
            }
        }
    }
    EXPECT_GT(nested, 0u);
}

TEST(Usage, HelpSaysWhatAComPortIsOnThisSystem) {
    const CliRun help = RunTool({"--help"});
    EXPECT_THAT(help.out, HasSubstr("COMn is /dev/ttyS(n-1)"));
    EXPECT_THAT(help.out, HasSubstr("socket://HOST:PORT"));
    // The Windows build's words are checked on Windows (scripts/test-windows.sh).
    EXPECT_THAT(help.out, ::testing::Not(HasSubstr("Windows serial port")));
}

// A whole file is one line per parameter: the help says the count the file's table has.
TEST(Usage, HelpCountsAWholeFilesLinesFromTheFilesTable) {
    const std::string lines = std::to_string(config_file::kLineCount) + " lines";
    const CliRun help = RunTool({"--help"});
    EXPECT_THAT(help.out, HasSubstr("or fewer than " + lines + " without --partial, is refused"));
    EXPECT_THAT(RunTool({"write", "--help"}).out,
                HasSubstr("take a file of fewer than " + lines + ": the unit's values are kept"));
    EXPECT_THAT(RunTool({"recipe", "release", "--help"}).out,
                HasSubstr("the configuration file: all " + lines + ", each a value of its list"));
}

TEST(Usage, TheResultsOptionNamesEveryResult) {
    // The search and the check below compare iterators from separate calls, so `GlobalOptions()`
    // must give the same table each time.
    const auto results = std::find_if(GlobalOptions().begin(), GlobalOptions().end(),
                                      [](const OptionEntry& o) { return o.name == "--results"; });
    // An ASSERT, as going on would dereference the end iterator.
    ASSERT_NE(results, GlobalOptions().end());
    // Listed by hand: a new outcome is checked only once it is added here.
    for (const Outcome outcome : {Outcome::Ok, Outcome::Mismatch, Outcome::FileError,
                                  Outcome::PortError, Outcome::NoReply}) {
        EXPECT_THAT(std::string(results->help), HasSubstr(std::string(OutcomeName(outcome))));
    }
}

TEST(Usage, RangesAndRequiredArgumentsOfTheTablesAreEnforced) {
    // A port is given in both runs, so its absence can't be what is refused: here it is the zero
    // timeout, below the missing file argument.
    EXPECT_EQ(RunTool({"firmware", "--timeout", "0", "--port", "/dev/null"}).status,
              static_cast<int>(ExitStatus::BadUsage));
    EXPECT_EQ(RunTool({"write", "--port", "/dev/null"}).status,
              static_cast<int>(ExitStatus::BadUsage));
}

}  // namespace
}  // namespace fancfg::cli::test
