/*
 * Turns the core's shortcut tables into what Win32 takes: accelerators and the texts of the
 * background menu. The accelerators are worked out at compile time. A window command travels as a
 * number, its enum value added to a base, and WindowCommandOf turns that number back into the
 * command.
 */
#include "win32_view/shortcuts.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fancfg::win32_view {
namespace {

constexpr int kFirstWindowCommandId = 40001;

// A key without a letter counts as a function key, numbered from 1: functionKey 5 gives VK_F1 + 5
// - 1, which is VK_F5.
constexpr unsigned short VirtualKeyOf(const panel_core::ShortcutKey& key) {
    return static_cast<unsigned short>(key.letter != 0 ? key.letter  // 'A'..'Z' are their own
                                                       : VK_F1 + key.functionKey - 1);
}

constexpr auto kShortcuts = [] {
    std::array<Shortcut, panel_core::kPanelShortcuts.size()> shortcuts{};
    for (std::size_t k = 0; k < shortcuts.size(); ++k) {
        const panel_core::PanelShortcut& shortcut = panel_core::kPanelShortcuts[k];
        // The id here is the same sum as in WindowCommandId; the two must stay alike, or
        // WindowCommandOf won't know the accelerator's command.
        shortcuts[k] = {VirtualKeyOf(shortcut.key), shortcut.key.control,
                        shortcut.OpensWindow()
                            ? kFirstWindowCommandId + static_cast<int>(shortcut.window)
                            : shortcut.button};
    }
    return shortcuts;
}();

}  // namespace

int WindowCommandId(WindowCommand command) {
    return kFirstWindowCommandId + static_cast<int>(command);
}

// Looks the id up in the table instead of subtracting the base, so a button's id gives nullopt and
// not an enum value that doesn't exist.
std::optional<WindowCommand> WindowCommandOf(int commandId) {
    for (const panel_core::PanelShortcut& shortcut : panel_core::kWindowShortcuts) {
        if (WindowCommandId(shortcut.window) == commandId) {
            return shortcut.window;
        }
    }
    return std::nullopt;
}

std::span<const Shortcut> PanelShortcuts() {
    return kShortcuts;
}

std::array<MenuEntry, panel_core::kWindowCommandCount> BackgroundMenuEntries() {
    std::array<MenuEntry, panel_core::kWindowCommandCount> entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const panel_core::PanelShortcut& shortcut = panel_core::kWindowShortcuts[k];
        // In a menu text the tab moves what follows it into the shortcut column.
        entries[k] = {shortcut.window,
                      std::string(shortcut.title) + "\t" + std::string(shortcut.keys)};
    }
    return entries;
}

}  // namespace fancfg::win32_view
