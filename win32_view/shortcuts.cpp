#include "win32_view/shortcuts.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cassert>
#include <vector>

#include "panel_core/control_ids.h"
#include "window_models/compare_rows.h"
#include "window_models/history_rows.h"
#include "window_models/log_rows.h"

namespace fancfg::win32_view {
namespace {

constexpr int kFirstWindowCommandId = 40001;

struct WindowEntry {
    WindowCommand command;
    std::string_view title;
    std::string_view keys;
};

// The titles and keys are the windows' own, as their models name them.
constexpr std::array<WindowEntry, 3> kWindowEntries{{
    {WindowCommand::CommLog, window_models::kCommLogTitle, window_models::kCommLogShortcut},
    {WindowCommand::CompareWithFile, window_models::kCompareTitle, window_models::kCompareShortcut},
    {WindowCommand::History, window_models::kHistoryTitle, window_models::kHistoryShortcut},
}};

std::vector<Shortcut> MakeShortcuts() {
    std::vector<Shortcut> shortcuts{
        {'O', true, panel::id::kOpenFile},
        {'S', true, panel::id::kSaveAsFile},
        {VK_F5, false, panel::id::kGetAll},
    };
    for (const WindowEntry& entry : kWindowEntries) {
        const auto parsed = ParseShortcut(entry.keys, WindowCommandId(entry.command));
        assert(parsed && "a window's shortcut the accelerator table cannot hold");
        if (parsed) {
            shortcuts.push_back(*parsed);
        }
    }
    return shortcuts;
}

}  // namespace

int WindowCommandId(WindowCommand command) {
    return kFirstWindowCommandId + static_cast<int>(command);
}

std::optional<WindowCommand> WindowCommandOf(int commandId) {
    for (const WindowEntry& entry : kWindowEntries) {
        if (WindowCommandId(entry.command) == commandId) {
            return entry.command;
        }
    }
    return std::nullopt;
}

std::span<const Shortcut> PanelShortcuts() {
    static const std::vector<Shortcut> shortcuts = MakeShortcuts();
    return shortcuts;
}

std::array<MenuEntry, 3> BackgroundMenuEntries() {
    std::array<MenuEntry, 3> entries;
    for (std::size_t i = 0; i < kWindowEntries.size(); ++i) {
        entries[i] = {kWindowEntries[i].command, std::string(kWindowEntries[i].title) + "\t" +
                                                     std::string(kWindowEntries[i].keys)};
    }
    return entries;
}

std::optional<Shortcut> ParseShortcut(std::string_view keys, int command) {
    constexpr std::string_view kControl = "Ctrl+";
    Shortcut shortcut{0, false, command};
    if (keys.starts_with(kControl)) {
        shortcut.control = true;
        keys.remove_prefix(kControl.size());
    }
    if (keys.size() == 1 && keys[0] >= 'A' && keys[0] <= 'Z') {
        shortcut.virtualKey = static_cast<unsigned short>(keys[0]);
        return shortcut;
    }
    if (keys.size() >= 2 && keys.size() <= 3 && keys[0] == 'F') {
        int number = 0;
        for (const char digit : keys.substr(1)) {
            if (digit < '0' || digit > '9') {
                return std::nullopt;
            }
            number = number * 10 + (digit - '0');
        }
        if (number >= 1 && number <= 12) {
            shortcut.virtualKey = static_cast<unsigned short>(VK_F1 + number - 1);
            return shortcut;
        }
    }
    return std::nullopt;
}

}  // namespace fancfg::win32_view
