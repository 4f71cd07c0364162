// Where the Communication Log, Compare with File and History windows are opened from: their
// shortcuts anywhere in the panel, and the context menu of the panel's background, which names
// each shortcut; Compare with File is offered only while a port is open. Keys, titles and order
// are the core's table (panel_core/shortcuts.h).

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QString>

#include "panel/comm_log_window.h"
#include "panel/compare_window.h"
#include "panel/dravix_dlg.h"
#include "panel/history_window.h"
#include "panel_core/shortcuts.h"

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

void CDravixDlg::InstallWindowAccess() {
    for (const panel_core::PanelShortcut& entry : panel_core::kWindowShortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(ToQString(entry.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [this, command = entry.window] { RunWindowCommand(command); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(this, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& position) { ShowBackgroundMenu(position); });
}

void CDravixDlg::RunWindowCommand(panel_core::WindowCommand command) {
    switch (command) {
        case panel_core::WindowCommand::CommLog:
            OnShowCommLog();
            return;
        case panel_core::WindowCommand::CompareWithFile:
            OnCompareWithFile();
            return;
        case panel_core::WindowCommand::History:
            OnShowHistory();
            return;
    }
}

void CDravixDlg::ShowBackgroundMenu(const QPoint& position) {
    if (!IsBackground(childAt(position))) {
        return;
    }
    QMenu menu(this);
    for (const panel_core::PanelShortcut& entry : panel_core::kWindowShortcuts) {
        QAction* action = menu.addAction(ToQString(entry.title));
        // The menu shows the shortcut beside the entry, so the user learns it.
        action->setShortcut(QKeySequence(ToQString(entry.keys)));
        action->setEnabled(entry.window != panel_core::WindowCommand::CompareWithFile ||
                           core_->CanCompareWithFile());
        QObject::connect(action, &QAction::triggered, this,
                         [this, command = entry.window] { RunWindowCommand(command); });
    }
    menu.exec(mapToGlobal(position));
}

}  // namespace fancfg::panel
