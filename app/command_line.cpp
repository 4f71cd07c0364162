/*
 * Turns the program's arguments into one CommandLine value and supplies the help and version
 * texts. Parsing is a single pass from left to right, and the first argument that settles the
 * outcome ends it: a request such as --help, or a mistake, returns at once and what follows is not
 * looked at. Options with a separate value move the loop's index past it, so that the next turn
 * starts at a new option. Qt's options are recognised through ToolkitOption and set aside
 * unchanged; an argument that neither side knows is an error. Nothing is printed or opened here,
 * the caller acts on the result.
 */
#include "app/command_line.h"

#include <optional>

#include "app/toolkit_options.h"
#include "protocol/value_lists.h"

namespace fancfg::app {
namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kLogOption = "--log";
constexpr std::string_view kJournalOption = "--journal";

// Starts from a fresh CommandLine, so settings gathered before the mistake are dropped and only
// the action and the message are set.
CommandLine Failed(std::string message) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

// "--name VALUE" or "--name=VALUE" at args[i] (i moves past the value): the value, empty when it
// is missing or empty; nullopt when args[i] is another option.
std::optional<std::string> ValueOf(std::string_view name, std::span<const std::string_view> args,
                                   std::size_t& i) {
    const std::string_view arg = args[i];
    if (arg == name) {
        // As the last argument the name has no value: the result is empty and i stays put.
        // ParseCommandLine reports an empty value as an error.
        return i + 1 < args.size() ? std::string(args[++i]) : std::string();
    }
    // The size test has to come before the index it guards. For "--log", the argument "--log=a=b"
    // gives "a=b", while "--logs" counts as another option.
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        if (arg == "--list-ports") {
            result.action = CommandLine::Action::ListPorts;
            return result;
        }
        if (arg == "--simulate") {
            result.simulate = true;
            continue;
        }
        if (auto path = ValueOf(kLogOption, args, i)) {
            if (path->empty()) {
                return Failed("--log needs a FILE");
            }
            // A repeated option replaces the earlier value; --journal below does the same.
            result.logPath = std::move(*path);
            continue;
        }
        if (auto journal = ValueOf(kJournalOption, args, i)) {
            if (journal->empty()) {
                return Failed("--journal needs PATH, postgresql://... or none");
            }
            result.journal = std::move(*journal);
            continue;
        }
        // Gets all the remaining arguments, since an option such as -style may take the next one
        // as its value. A toolkit option that lacks its value yields nothing and ends as an
        // unknown option below.
        if (const auto length = ToolkitOption::Length(args.subspan(i))) {
            result.toolkitArgs.insert(result.toolkitArgs.end(), args.begin() + i,
                                      args.begin() + i + *length);
            // The loop's own ++i steps over the last argument taken: with "-style fusion" at i = 3
            // the length is 2, i becomes 4 here and 5 for the next turn.
            i += *length - 1;
            continue;
        }
        std::string_view assignment;
        if (arg == kPortOption) {
            if (i + 1 == args.size()) {
                return Failed("--port needs COMn=PATH");
            }
            assignment = args[++i];
        } else if (arg.starts_with(kPortOption) && arg.size() > kPortOption.size() &&
                   arg[kPortOption.size()] == '=') {
            assignment = arg.substr(kPortOption.size() + 1);
        } else {
            return Failed("unknown option '" + std::string(arg) + "'");
        }
        // Repeated --port options add to the same map. The form of the assignment is left to
        // AddMapping, even when "--port=" makes it empty.
        if (!result.portNames.AddMapping(assignment)) {
            return Failed("--port expects COMn=PATH with n from 1 to 255, not '" +
                          std::string(assignment) + "'");
        }
    }
    return result;
}

// The option texts are written by hand, so a change to what ParseCommandLine accepts has to be
// repeated here.
std::string UsageText(std::string_view program) {
    std::string text = "Usage: ";
    text.append(program).append(" [options]\n");
    text +=
        "Configure and test a PWM fan-motor controller over a serial line.\n"
        "\n"
        "Options:\n"
        "  --port COMn=PATH  open PATH when COMn is chosen (repeatable); without it COMn is\n"
        "                    /dev/ttyS(n-1). PATH may be a controller on another machine,\n"
        "                    behind a serial server: socket://HOST:PORT (raw TCP) or\n"
        "                    rfc2217://HOST:PORT (RFC 2217, which sets the server's line to\n"
        "                    9600 baud 8N1). A device path or such an address may also be\n"
        "                    typed into the port box.\n"
        "  --simulate        run a simulated controller in this process and put it on COM1\n"
        "                    (takes precedence over a --port mapping of COM1)\n"
        "  --list-ports      list the serial devices on this machine, one a line (name, device\n"
        "                    node, description), and exit\n"
        "  --log FILE        append every frame, read, port event and message to FILE, one\n"
        "                    line each as it happens (the Communication Log window, Ctrl+L,\n"
        "                    shows the same)\n"
        "  --journal PATH|postgresql://...|none\n"
        "                    record every configuration read from or written to a controller\n"
        "                    (the History window, Ctrl+H, lists them): in the SQLite file\n"
        "                    PATH (default $XDG_DATA_HOME/fancfg/journal.sqlite3), on a\n"
        "                    PostgreSQL server shared by a line's stations, or nowhere (none)\n"
        "  --help, -h        show this help and exit\n"
        "  --version         show the program's version and exit\n"
        "\n"
        "Qt's standard options are accepted too: -style NAME, -stylesheet FILE, -platform NAME,\n"
        "-reverse and the others every Qt application takes.\n";
    return text;
}

// Keeps VersionText whole, whereas CDravixApp drops its first character for Qt's application
// version.
std::string VersionLine() {
    return "fancfg " + protocol::VersionText();
}

}  // namespace fancfg::app
