// Where the History window is opened from: Ctrl+H anywhere in the panel, and the panel
// background's context menu, which names the shortcut.

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QString>

#include "panel/dravix_dlg.h"
#include "panel/history_window.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CDravixDlg::InstallHistoryAccess() {
    auto* shortcut = new QShortcut(QKeySequence(ToQString(kHistoryShortcut)), this);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnShowHistory(); });
}

void CDravixDlg::AddHistoryMenuEntry(QMenu& menu) {
    QAction* show = menu.addAction(ToQString(kHistoryTitle));
    show->setShortcut(QKeySequence(ToQString(kHistoryShortcut)));
    QObject::connect(show, &QAction::triggered, this, [this] { OnShowHistory(); });
}

}  // namespace fancfg::panel
