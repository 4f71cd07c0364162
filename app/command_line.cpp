/*
 * Turns the program's arguments into the panel's options on Linux and composes the help and
 * version texts. The parsing is done by the panel's shared parser; this code only describes what
 * Linux adds to it. main parses first, then prints one of the texts when the resulting action asks
 * for it. Nothing is kept between calls.
 */
#include "app/command_line.h"

#include "app/toolkit_options.h"
#include "protocol/value_lists.h"

namespace fancfg::app {

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    // These settings describe what the parser accepts here, not what the user chose; the choice
    // comes back in the returned CommandLine, whose `simulate` main passes on.
    panel_core::SystemOptions onLinux;
    onLinux.simulate = true;
    onLinux.journalForms = "PATH, postgresql://... or none";
    // Tells the parser how many arguments to take for Qt: "-style NAME" makes 2, "-reverse" makes
    // 1. An empty result means the front argument is not a complete toolkit option. The lambda
    // captures nothing, so it can be copied freely.
    onLinux.toolkitOption = [](std::span<const std::string_view> rest) {
        return ToolkitOption::Length(rest);
    };
    return panel_core::ParsePanelCommandLine(args, onLinux);
}

std::string UsageText(std::string_view program) {
    std::string text = "Usage: ";
    text.append(program).append(" [options]\n");
    // Written by hand, not derived from the parser: an option added or changed there must be
    // changed here too. The literals join into one string, so each line carries its own \n.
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

std::string VersionLine() {
    // The version text is used whole here, whereas CDravixApp drops its first character before
    // giving it to Qt.
    return "fancfg " + protocol::VersionText();
}

}  // namespace fancfg::app
