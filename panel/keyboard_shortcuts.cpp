/*
 * Gives the panel's buttons the keys listed in the core's table, by looking up each button by its
 * control id and attaching its key sequence.
 */
#include "panel/keyboard_shortcuts.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QString>

#include "panel_core/shortcuts.h"
#include "platform/button_shortcut.h"
#include "platform/dialog.h"

namespace fancfg::panel {

void AddKeyboardShortcuts(platform::Dialog& panel) {
    for (const panel_core::PanelShortcut& shortcut : panel_core::kPanelShortcuts) {
        if (shortcut.OpensWindow()) {
            continue;  // the window's own (CDravixDlg::InstallWindowAccess)
        }
        auto* button = qobject_cast<QAbstractButton*>(panel.Control(shortcut.button));
        // Null when the panel has no such control or it is not a button; that shortcut is then
        // skipped.
        if (button != nullptr) {
            platform::AddButtonShortcut(
                *button, QKeySequence(QString::fromUtf8(
                             shortcut.keys.data(), static_cast<qsizetype>(shortcut.keys.size()))));
        }
    }
}

}  // namespace fancfg::panel
