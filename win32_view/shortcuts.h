#pragma once
// The panel's keyboard shortcuts and the entries of its background menu on Win32: Ctrl+O, Ctrl+S
// and F5 click their buttons; Ctrl+L, Ctrl+D and Ctrl+H open the panel's windows.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fancfg::win32_view {

// What the panel's windows are opened by: a shortcut, or an entry of the background menu.
enum class WindowCommand { CommLog, CompareWithFile, History };

// A key with Ctrl or without; `command` is the clicked button's control id, or a window
// command's id (WindowCommandId).
struct Shortcut {
    unsigned short virtualKey;
    bool control;
    int command;
};

// The command ids of the window commands: outside the dialog's control ids and the dialog
// manager's IDOK and IDCANCEL.
int WindowCommandId(WindowCommand command);
std::optional<WindowCommand> WindowCommandOf(int commandId);

// Every shortcut, buttons first.
std::span<const Shortcut> PanelShortcuts();

// The background menu's entries in order: the window's title, a tab, its shortcut
// ("History\tCtrl+H").
struct MenuEntry {
    WindowCommand command;
    std::string text;
};
std::array<MenuEntry, 3> BackgroundMenuEntries();

// "Ctrl+L" as a key: a letter or F1..F12 after an optional "Ctrl+"; nothing for anything else.
std::optional<Shortcut> ParseShortcut(std::string_view keys, int command);

}  // namespace fancfg::win32_view
