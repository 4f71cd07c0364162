// fancfg: the fan controller configuration utility.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/dravix_app.h"
#include "app/toolkit_options.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "journal/connection_url.h"
#include "journal/journal_location.h"
#include "journal/store_factory.h"
#include "port_discovery/port_discovery.h"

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
        case CommandLine::Action::ListPorts: {
            const auto discovery = fancfg::port_discovery::PortDiscovery::ForThisSystem();
            std::fputs(fancfg::port_discovery::FormatDeviceLines(discovery.List()).c_str(), stdout);
            return 0;
        }
        case CommandLine::Action::Error:
            std::fprintf(stderr, "fancfg: %s (try --help)\n", line.error.c_str());
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    // Said whatever else goes wrong: the password is in the process list already.
    if (fancfg::journal::CarriesPassword(line.journal)) {
        std::fprintf(stderr, "fancfg: %s\n", fancfg::journal::kVisiblePasswordWarning.data());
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

    if (!DisplayAvailable() && !fancfg::app::ToolkitOption::NamesPlatform(line.toolkitArgs)) {
        std::fputs(
            "fancfg: no display: set DISPLAY or WAYLAND_DISPLAY (or QT_QPA_PLATFORM=offscreen)\n",
            stderr);
        return 1;
    }

    // The toolkit gets the program's name and its own options; every other argument was ours.
    std::vector<std::string> toolkitArgs{argv[0]};
    toolkitArgs.insert(toolkitArgs.end(), line.toolkitArgs.begin(), line.toolkitArgs.end());
    std::vector<char*> toolkitArgv;
    for (auto& arg : toolkitArgs) {
        toolkitArgv.push_back(arg.data());
    }
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgs.size());
    // Only where it is; the store itself is opened with the first entry, after the window shows.
    fancfg::journal::JournalLocation journal =
        fancfg::journal::ParseJournalLocation(line.journal, fancfg::journal::ProcessEnvironment());
    if (line.journal.empty() && !fancfg::journal::CanKeepJournal()) {
        journal.kind = fancfg::journal::StoreKind::None;
    }
    fancfg::app::CDravixApp app({line.portNames, line.simulate, &commLog, std::move(journal)});
    return app.InitInstance(toolkitArgc, toolkitArgv.data());
}
