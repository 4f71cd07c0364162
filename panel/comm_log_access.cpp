// Where the Communication Log window is opened from: Ctrl+L anywhere in the panel, and the
// context menu of the panel's background, which names the shortcut.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QString>

#include "panel/comm_log_window.h"
#include "panel/dravix_dlg.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Controls keep their own context behaviour; the menu belongs to the background (the dialog,
// its labels and its frames).
bool IsBackground(const QWidget* widget) {
    return widget == nullptr || (qobject_cast<const QAbstractButton*>(widget) == nullptr &&
                                 qobject_cast<const QComboBox*>(widget) == nullptr &&
                                 qobject_cast<const QAbstractSlider*>(widget) == nullptr);
}

}  // namespace

void CDravixDlg::InstallCommLogAccess() {
    auto* shortcut = new QShortcut(QKeySequence(ToQString(kCommLogShortcut)), this);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnShowCommLog(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(this, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& position) { ShowBackgroundMenu(position); });
}

void CDravixDlg::ShowBackgroundMenu(const QPoint& position) {
    if (!IsBackground(childAt(position))) {
        return;
    }
    QMenu menu(this);
    QAction* show = menu.addAction(ToQString(kCommLogTitle));
    // The menu shows the shortcut beside the entry, so the user learns it.
    show->setShortcut(QKeySequence(ToQString(kCommLogShortcut)));
    QObject::connect(show, &QAction::triggered, this, [this] { OnShowCommLog(); });
    AddCompareEntry(menu);
    AddHistoryMenuEntry(menu);
    menu.exec(mapToGlobal(position));
}

}  // namespace fancfg::panel
