// fancfg.exe: the configuration panel on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_win32/command_line.h"
#include "app_win32/panel_host.h"
#include "app_win32/text_out.h"
#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "journal/journal_location.h"
#include "journal/store_factory.h"
#include "panel_core/application_title.h"
#include "port_discovery/port_discovery.h"
#include "win32/wide_text.h"

namespace {

using fancfg::app_win32::CommandLine;
using fancfg::app_win32::SayText;

// The arguments as the user typed them, in UTF-8, without the program's name.
std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        args.push_back(fancfg::win32::Narrow(wide[i]));
    }
    ::LocalFree(wide);
    return args;
}

int Run(const CommandLine& line) {
    // Opened before anything else can go wrong, so that a bad path is the first thing said.
    fancfg::comm_log::CommLog commLog;
    std::unique_ptr<fancfg::comm_log::LogFile> logFile;
    fancfg::comm_log::CommLog::Subscription logging;
    if (!line.logPath.empty()) {
        std::string error;
        logFile = fancfg::comm_log::LogFile::Open(line.logPath, error);
        if (logFile == nullptr) {
            SayText("fancfg: " + error + "\n", true);
            return 2;
        }
        logging = logFile->Follow(commLog);
    }

    // Only where it is; the store itself is opened with the first entry, after the window shows.
    fancfg::journal::JournalLocation journal =
        fancfg::journal::ParseJournalLocation(line.journal, fancfg::journal::ProcessEnvironment());
    if (line.journal.empty() && !fancfg::journal::CanKeepJournal()) {
        journal.kind = fancfg::journal::StoreKind::None;
    }
    if (journal.kind == fancfg::journal::StoreKind::Postgresql) {
        // This build reaches no server: said now rather than at the first entry. Making the
        // store connects to nothing.
        std::string error;
        if (fancfg::journal::MakeStore(journal, error) == nullptr) {
            SayText("fancfg: " + error + "\n", true);
            return 2;
        }
    }

    fancfg::panel::PanelSettings settings;
    settings.serial.portNames = line.portNames;
    settings.portDiscovery = std::make_shared<const fancfg::port_discovery::PortDiscovery>(
        fancfg::port_discovery::PortDiscovery::ForThisSystem());
    settings.commLog = &commLog;
    settings.journal = std::move(journal);
    fancfg::app_win32::PanelHost panel(std::move(settings));
    panel.DoModal();
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    const std::vector<std::string> args = Arguments();
    const std::vector<std::string_view> views(args.begin(), args.end());
    const CommandLine line = fancfg::app_win32::ParseCommandLine(views);
    try {
        switch (line.action) {
            case CommandLine::Action::Help:
                SayText(fancfg::app_win32::UsageText("fancfg"), false);
                return 0;
            case CommandLine::Action::Version:
                SayText(fancfg::app_win32::VersionLine() + "\n", false);
                return 0;
            case CommandLine::Action::ListPorts: {
                const auto discovery = fancfg::port_discovery::PortDiscovery::ForThisSystem();
                SayText(fancfg::port_discovery::FormatDeviceLines(discovery.List()), false);
                return 0;
            }
            case CommandLine::Action::Error:
                SayText("fancfg: " + line.error + " (try --help)\n", true);
                return 2;
            case CommandLine::Action::Run:
                break;
        }
        return Run(line);
    } catch (const std::exception& failure) {
        ::MessageBoxW(nullptr, fancfg::win32::Widen(failure.what()).c_str(),
                      fancfg::win32::Widen(fancfg::panel_core::kApplicationTitle).c_str(),
                      MB_OK | MB_ICONERROR);
        return 1;
    }
}
