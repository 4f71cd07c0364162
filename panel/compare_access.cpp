// Where Compare with File is opened from: Ctrl+D anywhere in the panel, and the panel
// background's context menu, which names the shortcut and is enabled only while a port is open.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QString>

#include "panel/compare_window.h"
#include "panel/dravix_dlg.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CDravixDlg::InstallCompareAccess() {
    auto* shortcut = new QShortcut(QKeySequence(ToQString(kCompareShortcut)), this);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnCompareWithFile(); });
}

void CDravixDlg::AddCompareEntry(QMenu& menu) {
    QAction* compare = menu.addAction(ToQString(kCompareTitle));
    compare->setShortcut(QKeySequence(ToQString(kCompareShortcut)));
    compare->setEnabled(core_->CanCompareWithFile());
    QObject::connect(compare, &QAction::triggered, this, [this] { OnCompareWithFile(); });
}

}  // namespace fancfg::panel
