// fancfg: the fan controller configuration utility.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/dravix_app.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"

namespace {

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The toolkit aborts without a display; say so plainly instead.
bool DisplayAvailable() {
    return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") ||
           HasEnvironment("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    using fancfg::app::CommandLine;
    const std::string_view program = "fancfg";
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const CommandLine line = fancfg::app::ParseCommandLine(args);

    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(fancfg::app::UsageText(program).c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::puts(fancfg::app::VersionLine().c_str());
            return 0;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "fancfg: %s (try --help)\n", line.error.c_str());
            return 2;
        case CommandLine::Action::Run:
            break;
    }

    // Opened before anything else can go wrong, so that a bad path is the first thing said.
    fancfg::comm_log::CommLog commLog;
    std::unique_ptr<fancfg::comm_log::LogFile> logFile;
    fancfg::comm_log::CommLog::Subscription logging;
    if (!line.logPath.empty()) {
        std::string error;
        logFile = fancfg::comm_log::LogFile::Open(line.logPath, error);
        if (logFile == nullptr) {
            std::fprintf(stderr, "fancfg: %s\n", error.c_str());
            return 2;
        }
        logging = logFile->Follow(commLog);
    }

    if (!DisplayAvailable()) {
        std::fputs(
            "fancfg: no display: set DISPLAY or WAYLAND_DISPLAY (or QT_QPA_PLATFORM=offscreen)\n",
            stderr);
        return 1;
    }

    // Only the program's name goes to the toolkit: every argument was ours.
    int toolkitArgc = 1;
    fancfg::app::CDravixApp app({line.portNames, line.simulate, &commLog});
    return app.InitInstance(toolkitArgc, argv);
}
