#include "platform/button_shortcut.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>

namespace fancfg::platform {

void AddButtonShortcut(QAbstractButton& button, const QKeySequence& keys) {
    // Owned by the window, as its other children are.
    auto* shortcut = new QShortcut(keys, button.window());
    shortcut->setContext(Qt::WindowShortcut);
    // A held key would queue one click per repeat, each a request to the controller.
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, &button, [target = QPointer(&button)] {
        if (target != nullptr && target->isEnabled() && !target->isHidden()) {
            target->click();
        }
    });
}

}  // namespace fancfg::platform
