#pragma once
// What the panel's windows ask of the user, answered by the tests: the save file chooser and the
// context menu of the panel's background.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_dialogs.h"

namespace fancfg::panel::testing {

// Save As asks this instead of showing a file chooser; Open is always cancelled.
class ChosenSaveFile : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        return choice;
    }
    std::optional<std::string> choice;
};

// Opens the context menu at `point` of `widget` as a right click does and triggers the entry
// `text` (the first entry when empty). Returns the entry's text and shortcut ("History Ctrl+H"),
// empty when the menu did not open or had no such entry.
inline std::string TriggerMenuEntry(QWidget& widget, QPoint point, std::string_view text = {}) {
    std::string shown;
    QTimer::singleShot(0, [&shown, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (text.empty() || action->text().toStdString() == text) {
                shown = action->text().toStdString() + " " +
                        action->shortcut().toString(QKeySequence::PortableText).toStdString();
                action->trigger();
                break;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &event);
    return shown;
}

}  // namespace fancfg::panel::testing
