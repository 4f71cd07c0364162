#pragma once
// The panel's keyboard shortcuts and the entries of its background menu on Win32, made from the
// core's table (panel_core/shortcuts.h): the accelerator table's entries and the menu's.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "panel_core/shortcuts.h"

namespace fancfg::win32_view {

using panel_core::WindowCommand;

// An accelerator: a virtual key with Ctrl or without; `command` is the clicked button's control
// id, or a window command's id (WindowCommandId).
struct Shortcut {
    unsigned short virtualKey;
    bool control;
    int command;
};

// The command ids of the window commands: outside the dialog's control ids and the dialog
// manager's IDOK and IDCANCEL.
int WindowCommandId(WindowCommand command);
std::optional<WindowCommand> WindowCommandOf(int commandId);

// Every shortcut of the core's table, in its order.
std::span<const Shortcut> PanelShortcuts();

// The background menu's entries in order: the window's title, a tab, its shortcut
// ("History\tCtrl+H").
struct MenuEntry {
    WindowCommand command;
    std::string text;
};
std::array<MenuEntry, panel_core::kWindowCommandCount> BackgroundMenuEntries();

}  // namespace fancfg::win32_view
