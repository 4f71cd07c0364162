/*
 * Turns the argument list into simulator options, or into an error text at the first argument it
 * cannot take. ParseCommandLine splits off the name, checks it against kOptionTable, settles where
 * the value comes from, then has Apply check and store it. Apply relies on that order: it has no
 * branch for an unknown name, and a switch reaches it with an empty value. HelpText prints from
 * the same table, so it lists the names the parser looks up.
 */
#include "sim/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>

#include "protocol/value_lists.h"
#include "sim/controller_state.h"
#include "sim/parameter_table.h"

namespace fancfg::sim {
namespace {

// The upper limits are repeated as text in the errors below and in kOptionTable; change them
// together.
constexpr unsigned long kMaxMilliseconds = 60000;
constexpr unsigned long kMaxGarbage = 4096;

// Takes the whole text as a decimal number from 0 to max, or returns nothing. "50" gives 50;
// "50ms" fails because parsing stops before the end, "-1" because an unsigned from_chars takes no
// sign, and a number too big for the type through ec.
std::optional<unsigned long> Number(std::string_view text, unsigned long max) {
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

// Applies one option; returns an error text, empty on success.
std::string Apply(CommandLine& line, std::string_view name, std::string_view value) {
    SimOptions& o = line.options;
    const auto number = [&](unsigned long max) { return Number(value, max); };
    const std::string bad = "invalid value '" + std::string(value) + "' for " + std::string(name);
    if (name == "--link") {
        if (value.empty()) {
            return "--link needs a path";
        }
        line.linkPath = std::string(value);
    } else if (name == "--firmware") {
        if (!IsValidFirmwareText(value)) {
            return bad + ": 1 to 5 printable characters";
        }
        o.firmware = std::string(value);
    } else if (name == "--delay" || name == "--split") {
        const auto ms = number(kMaxMilliseconds);
        if (!ms) {
            return bad + ": milliseconds, 0 to 60000";
        }
        (name == "--delay" ? o.replyDelay : o.splitPause) = std::chrono::milliseconds(*ms);
    } else if (name == "--garbage") {
        const auto count = number(kMaxGarbage);
        if (!count) {
            return bad + ": a count, 0 to 4096";
        }
        o.garbageBytes = *count;
    } else if (name == "--drop") {
        o.dropReplies = true;
    } else if (name == "--double") {
        o.doubleReplies = true;
    } else if (name == "--paced") {
        o.bytePeriod = kBytePeriodAt9600;
    } else if (name == "--ignore") {
        // Searches for the exact name among parameters that have a record byte, since that byte is
        // what the option stores; other parameters are refused like unknown names.
        const auto found =
            std::find_if(kParameterTable.begin(), kParameterTable.end(),
                         [&](const ParameterInfo& p) { return p.recordByte && p.name == value; });
        if (found == kParameterTable.end()) {
            return bad + ": a configuration parameter such as StartRunTime";
        }
        o.ignoredByte = found->recordByte;
    } else if (name == "--quiet") {
        o.log = {};
    } else if (name == "--help") {
        line.help = true;
    } else if (name == "--version") {
        line.version = true;
    }
    return {};
}

}  // namespace

std::variant<CommandLine, CommandLineError> ParseCommandLine(
    std::span<const std::string_view> args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Splits at the first '=', so "--link=a=b" gives the name "--link" and the value "a=b".
        if (const auto eq = name.find('=');
            name.starts_with("--") && eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto option = std::find_if(kOptionTable.begin(), kOptionTable.end(),
                                         [&](const OptionInfo& o) { return o.name == name; });
        if (option == kOptionTable.end()) {
            return CommandLineError{"unknown option '" + std::string(args[i]) + "'"};
        }
        if (option->argument.empty()) {
            if (value) {
                return CommandLineError{std::string(name) + " takes no value"};
            }
            // Gives a switch an engaged, empty value, so that the dereference in the call of Apply
            // is valid.
            value = std::string_view{};
        } else if (!value) {
            if (i + 1 >= args.size()) {
                return CommandLineError{std::string(name) + " needs a value (" +
                                        std::string(option->argument) + ")"};
            }
            // Steps i past the value so the loop does not read it as an option. Whatever comes
            // next is taken, even text starting with "--".
            value = args[++i];
        }
        if (auto error = Apply(line, name, *value); !error.empty()) {
            return CommandLineError{std::move(error)};
        }
    }
    return line;
}

std::string HelpText(std::string_view program) {
    std::string text = "Usage: " + std::string(program) +
                       " [options]\n"
                       "Simulated fan-motor controller on a pseudo-terminal. Prints the device\n"
                       "path, then serves until interrupted (SIGINT or SIGTERM).\n\nOptions:\n";
    for (const auto& option : kOptionTable) {
        std::string left = "  " + std::string(option.name);
        if (!option.argument.empty()) {
            left += ' ';
            left += option.argument;
        }
        // Pads the left column to 20 characters, or by two blanks if it is longer: "  --firmware
        // TEXT" has 17 and gets three.
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += left + std::string(option.help) + '\n';
    }
    return text;
}

std::string VersionLine() {
    return "fancfg-sim " + protocol::VersionText();
}

}  // namespace fancfg::sim
