/*
 * Walks a fixed table of button id, key and modifier, and ties each key sequence to the matching
 * button of the panel.
 */
#include "panel/keyboard_shortcuts.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <array>

#include "panel/control_ids.h"
#include "platform/button_shortcut.h"
#include "platform/dialog.h"

namespace fancfg::panel {
namespace {

struct Shortcut {
    int button;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
};

constexpr std::array kShortcuts{
    Shortcut{id::kOpenFile, Qt::Key_O, Qt::ControlModifier},
    Shortcut{id::kSaveAsFile, Qt::Key_S, Qt::ControlModifier},
    Shortcut{id::kGetAll, Qt::Key_F5, Qt::NoModifier},
};

}  // namespace

void AddKeyboardShortcuts(platform::Dialog& panel) {
    for (const Shortcut& shortcut : kShortcuts) {
        // The cast gives null both for a missing control and for one that is not a button; such a
        // table entry gets no shortcut.
        auto* button = qobject_cast<QAbstractButton*>(panel.Control(shortcut.button));
        if (button != nullptr) {
            platform::AddButtonShortcut(*button, QKeySequence(shortcut.modifier | shortcut.key));
        }
    }
}

}  // namespace fancfg::panel
