/*
 * Turns the program's arguments into one PanelCommandLine in a single pass from left to right.
 * Each argument is tried against the options in a fixed order, --port last, and one that matches
 * none is an error. Help, version, the port list and the first error end the pass at once, so
 * later arguments go unread. Options with a value move the loop's index past it themselves.
 */
#include "panel_core/panel_command_line.h"

#include <utility>

namespace fancfg::panel_core {
namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kLogOption = "--log";
constexpr std::string_view kJournalOption = "--journal";

// Starts from a fresh result, so nothing parsed before the error reaches the caller.
PanelCommandLine Failed(std::string message) {
    PanelCommandLine result;
    result.action = PanelCommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

// "--name VALUE" or "--name=VALUE" at args[i] (i moves past the value): the value, empty when it
// is missing or empty; nullopt when args[i] is another option.
std::optional<std::string> ValueOf(std::string_view name, std::span<const std::string_view> args,
                                   std::size_t& i) {
    const std::string_view arg = args[i];
    if (arg == name) {
        return i + 1 < args.size() ? std::string(args[++i]) : std::string();
    }
    // The '=' keeps longer names from matching: "--logs" is not --log, while "--log=a=b" gives
    // "a=b".
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

PanelCommandLine ParsePanelCommandLine(std::span<const std::string_view> args,
                                       const SystemOptions& system) {
    PanelCommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h" || (system.slashHelp && arg == "/?")) {
            result.action = PanelCommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = PanelCommandLine::Action::Version;
            return result;
        }
        if (arg == "--list-ports") {
            result.action = PanelCommandLine::Action::ListPorts;
            return result;
        }
        if (system.simulate && arg == "--simulate") {
            result.simulate = true;
            continue;
        }
        if (auto path = ValueOf(kLogOption, args, i)) {
            // Stored empty, the path would mean that no log is kept.
            if (path->empty()) {
                return Failed("--log needs a FILE");
            }
            result.logPath = std::move(*path);
            continue;
        }
        if (auto journal = ValueOf(kJournalOption, args, i)) {
            if (journal->empty()) {
                return Failed("--journal needs " + std::string(system.journalForms));
            }
            result.journal = std::move(*journal);
            continue;
        }
        if (system.toolkitOption) {
            if (const auto length = system.toolkitOption(args.subspan(i))) {
                // With a length of 2 at i = 3, arguments 3 and 4 are copied and i ends at 4, for
                // the loop to step to 5. The length must be at least 1: 0 would bring the same
                // argument round again.
                result.toolkitArgs.insert(result.toolkitArgs.end(), args.begin() + i,
                                          args.begin() + i + *length);
                i += *length - 1;
                continue;
            }
        }
        auto assignment = ValueOf(kPortOption, args, i);
        if (!assignment) {
            return Failed("unknown option '" + std::string(arg) + "'");
        }
        // Only a "--port" in last place leaves i on the option itself; the empty value of
        // "--port=" goes on to AddMapping.
        if (assignment->empty() && args[i] == kPortOption) {
            return Failed("--port needs COMn=PATH");
        }
        if (!result.portNames.AddMapping(*assignment)) {
            return Failed("--port expects COMn=PATH with n from 1 to 255, not '" + *assignment +
                          "'");
        }
    }
    return result;
}

}  // namespace fancfg::panel_core
