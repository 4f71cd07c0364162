#pragma once
// The panel's keyboard shortcuts, for every view: which key, with Ctrl or without, and what it
// does. Ctrl+O, Ctrl+S and F5 click their buttons (only while the button is enabled and shown,
// once per press); Ctrl+L, Ctrl+D and Ctrl+H open the panel's windows, whose titles and keys
// their models name. Each view makes its own shortcuts, menu and accelerator table from this.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "panel_core/control_ids.h"
#include "panel_core/dialog_table.h"
#include "window_models/compare_rows.h"
#include "window_models/history_rows.h"
#include "window_models/log_rows.h"

namespace fancfg::panel_core {

// What the panel's windows are opened by: a shortcut, or an entry of the background menu.
enum class WindowCommand { CommLog, CompareWithFile, History };

// A key as a shortcut names it: a letter, or a function key F1..F12.
struct ShortcutKey {
    char letter = 0;       // 'A'..'Z'; 0 for a function key
    int functionKey = 0;   // 1..12; 0 for a letter
    bool control = false;  // with Ctrl held down

    constexpr bool operator==(const ShortcutKey&) const = default;
};

// "Ctrl+L" or "F5" as a key: a letter or F1..F12 after an optional "Ctrl+"; nothing for
// anything else.
constexpr std::optional<ShortcutKey> ParseShortcutKeys(std::string_view keys) {
    constexpr std::string_view kControl = "Ctrl+";
    ShortcutKey key;
    if (keys.starts_with(kControl)) {
        key.control = true;
        keys.remove_prefix(kControl.size());
    }
    if (keys.size() == 1 && keys[0] >= 'A' && keys[0] <= 'Z') {
        key.letter = keys[0];
        return key;
    }
    if (keys.size() < 2 || keys.size() > 3 || keys[0] != 'F') {
        return std::nullopt;
    }
    int number = 0;
    for (const char digit : keys.substr(1)) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = number * 10 + (digit - '0');
    }
    if (number < 1 || number > 12) {
        return std::nullopt;
    }
    key.functionKey = number;
    return key;
}

struct PanelShortcut {
    std::string_view keys;  // as a menu shows them: "Ctrl+O", "F5"
    ShortcutKey key;
    // The button the key clicks, or kNoId for a window command.
    int button = kNoId;
    WindowCommand window = WindowCommand::CommLog;  // when `button` is kNoId
    // The window's title, as its menu entry shows it; empty for a button.
    std::string_view title;

    constexpr bool OpensWindow() const { return button == kNoId; }
};

namespace detail {
// Keys no view can make throw, which no constant table can hold: the build fails.
constexpr ShortcutKey KeyOf(std::string_view keys) {
    return ParseShortcutKeys(keys).value();
}
constexpr PanelShortcut ClickShortcut(std::string_view keys, int button) {
    return {keys, KeyOf(keys), button, WindowCommand::CommLog, {}};
}
constexpr PanelShortcut WindowShortcut(std::string_view keys, WindowCommand window,
                                       std::string_view title) {
    return {keys, KeyOf(keys), kNoId, window, title};
}
}  // namespace detail

// Buttons first, then the windows in the order of the background menu.
inline constexpr std::array kPanelShortcuts{
    detail::ClickShortcut("Ctrl+O", panel::id::kOpenFile),
    detail::ClickShortcut("Ctrl+S", panel::id::kSaveAsFile),
    detail::ClickShortcut("F5", panel::id::kGetAll),
    detail::WindowShortcut(window_models::kCommLogShortcut, WindowCommand::CommLog,
                           window_models::kCommLogTitle),
    detail::WindowShortcut(window_models::kCompareShortcut, WindowCommand::CompareWithFile,
                           window_models::kCompareTitle),
    detail::WindowShortcut(window_models::kHistoryShortcut, WindowCommand::History,
                           window_models::kHistoryTitle),
};

inline constexpr std::size_t kWindowCommandCount = 3;

// The window commands' shortcuts, in the order of the background menu.
inline constexpr auto kWindowShortcuts = [] {
    std::array<PanelShortcut, kWindowCommandCount> windows{};
    std::size_t next = 0;
    for (const PanelShortcut& shortcut : kPanelShortcuts) {
        if (shortcut.OpensWindow()) {
            windows.at(next++) = shortcut;
        }
    }
    return windows;
}();

namespace detail {
constexpr bool KeysAreDistinct() {
    for (std::size_t i = 0; i < kPanelShortcuts.size(); ++i) {
        for (std::size_t j = i + 1; j < kPanelShortcuts.size(); ++j) {
            if (kPanelShortcuts[i].key == kPanelShortcuts[j].key) {
                return false;
            }
        }
    }
    return true;
}
constexpr bool EachWindowOnce() {
    for (std::size_t k = 0; k < kWindowShortcuts.size(); ++k) {
        if (kWindowShortcuts[k].window != static_cast<WindowCommand>(k) ||
            kWindowShortcuts[k].title.empty()) {
            return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::KeysAreDistinct(), "two shortcuts on one key");
static_assert(detail::EachWindowOnce(), "every window command once, in its enum's order");

}  // namespace fancfg::panel_core
