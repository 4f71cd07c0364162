/*
 * Fits the panel's shared command-line parser to Windows and composes the help and version texts
 * shown there. WinMain passes in the arguments as UTF-8, acts on the parsed action and hands the
 * texts to SayText. The functions share no state.
 */
#include "app_win32/command_line.h"

#include "protocol/value_lists.h"

namespace fancfg::app_win32 {

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    panel_core::SystemOptions onWindows;
    // The one departure from the parser's defaults: "/?" asks for the help. No toolkit hook is
    // set, since no Qt options are to be passed on.
    onWindows.slashHelp = true;
    return panel_core::ParsePanelCommandLine(args, onWindows);
}

std::string UsageText(std::string_view program) {
    std::string text = "Usage: ";
    text.append(program).append(" [options]\n");
    // Kept in step with the parser by hand, and separate from the Linux text, so a change to a
    // shared option belongs in both. The doubled backslashes print as single ones, and the percent
    // signs are plain text because the string is never used as a format.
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
    // Carries no line end; WinMain adds it, while the help text above brings its own.
    return "fancfg " + protocol::VersionText();
}

}  // namespace fancfg::app_win32
