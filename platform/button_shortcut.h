#pragma once

class QAbstractButton;
class QKeySequence;

namespace fancfg::platform {

// Gives a button a keyboard shortcut within its window that does exactly what a click does, and
// only while the button is shown and enabled; a held key clicks once. Caption and layout are left
// as they are. The shortcut belongs to the button's window.
void AddButtonShortcut(QAbstractButton& button, const QKeySequence& keys);

}  // namespace fancfg::platform
