/*
 * Declares the simulator's command line: the table of options, the parser that checks arguments
 * against it, and the texts printed for help and version. A parse yields either a complete
 * CommandLine or one CommandLineError, not a partly filled result.
 */
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/sim_options.h"

namespace fancfg::sim {

// What fancfg-sim was asked to do.
struct CommandLine {
    SimOptions options;
    // Stays empty when no --link was given.
    std::filesystem::path linkPath;
    // help and version are merely noted: parsing goes on, so a bad argument after --help still
    // yields an error.
    bool help = false;
    bool version = false;
};

struct CommandLineError {
    std::string message;
};

struct OptionInfo {
    std::string_view name;      // "--delay"
    // Emptiness decides the parsing too: a switch refuses "=value", any other option demands a
    // value.
    std::string_view argument;  // "MS", or empty for a switch
    std::string_view help;
};

// Both the parser and the help text read this table, and the help keeps its order. A new entry
// also needs a branch in Apply, or it would be accepted without effect.
inline constexpr std::array<OptionInfo, 12> kOptionTable{{
    {"--link", "PATH",
     "create a symbolic link to the device at PATH (an existing link is replaced)"},
    {"--firmware", "TEXT",
     "firmware version to report: 1 to 5 printable characters (default FW1.3)"},
    {"--delay", "MS", "wait MS milliseconds before each reply (0 to 60000)"},
    {"--drop", "", "execute commands but never reply"},
    {"--garbage", "N", "send N bytes of noise before each reply (0 to 4096)"},
    {"--split", "MS", "send each reply in two writes, MS milliseconds apart (0 to 60000)"},
    {"--double", "", "send each reply twice, back to back"},
    {"--paced", "", "take 1.04 ms a byte both ways, as a 9600-baud line does"},
    {"--ignore", "PARAM",
     "never store PARAM (e.g. StartRunTime), alone or in Set All: a setting that does not take"},
    {"--quiet", "", "do not log commands and output changes to standard error"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the program's version and exit"},
}};

// Parses the arguments after the program name. Options take their value as the next argument
// or after '=' ("--delay 50", "--delay=50").
std::variant<CommandLine, CommandLineError> ParseCommandLine(
    std::span<const std::string_view> args);

std::string HelpText(std::string_view program);
std::string VersionLine();

}  // namespace fancfg::sim
