#include "app_win32/command_line.h"

#include <optional>

#include "protocol/value_lists.h"

namespace fancfg::app_win32 {
namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kLogOption = "--log";
constexpr std::string_view kJournalOption = "--journal";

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
        return i + 1 < args.size() ? std::string(args[++i]) : std::string();
    }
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
        if (arg == "--help" || arg == "-h" || arg == "/?") {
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
        if (auto path = ValueOf(kLogOption, args, i)) {
            if (path->empty()) {
                return Failed("--log needs a FILE");
            }
            result.logPath = std::move(*path);
            continue;
        }
        if (auto journal = ValueOf(kJournalOption, args, i)) {
            if (journal->empty()) {
                return Failed("--journal needs PATH or none");
            }
            result.journal = std::move(*journal);
            continue;
        }
        auto assignment = ValueOf(kPortOption, args, i);
        if (!assignment) {
            return Failed("unknown option '" + std::string(arg) + "'");
        }
        if (assignment->empty()) {
            return Failed("--port needs COMn=PATH");
        }
        if (!result.portNames.AddMapping(*assignment)) {
            return Failed("--port expects COMn=PATH with n from 1 to 255, not '" + *assignment +
                          "'");
        }
    }
    return result;
}

std::string UsageText(std::string_view program) {
    std::string text = "Usage: ";
    text.append(program).append(" [options]\n");
    text +=
        "Configure and test a PWM fan-motor controller over a serial line.\n"
        "\n"
        "Options:\n"
        "  --port COMn=PATH  open PATH when COMn is chosen (repeatable); without it COMn is\n"
        "                    the machine's own COM port of that name. PATH may be another\n"
        "                    port's name or a controller behind a serial server:\n"
        "                    socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217,\n"
        "                    which sets the server's line to 9600 baud 8N1). Such an address\n"
        "                    may also be typed into the port box.\n"
        "  --list-ports      list the serial ports on this machine, one a line (name, device,\n"
        "                    description), and exit\n"
        "  --log FILE        append every frame, read, port event and message to FILE, one\n"
        "                    line each as it happens (the Communication Log window, Ctrl+L,\n"
        "                    shows the same)\n"
        "  --journal PATH|none\n"
        "                    record every configuration read from or written to a controller\n"
        "                    (the History window, Ctrl+H, lists them): in the SQLite file\n"
        "                    PATH (default %LOCALAPPDATA%\\fancfg\\journal.sqlite3), or nowhere\n"
        "                    (none); a PostgreSQL journal cannot be reached from Windows yet\n"
        "  --help, -h, /?    show this help and exit\n"
        "  --version         show the program's version and exit\n"
        "\n"
        "Started from a console, the help, the version and the port list are written there;\n"
        "otherwise they are shown in a message box.\n";
    return text;
}

std::string VersionLine() {
    return "fancfg " + protocol::VersionText();
}

}  // namespace fancfg::app_win32
