// The panel's journal and where its History window is opened from: Ctrl+H anywhere in the
// panel, and the panel background's context menu, which names the shortcut.

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QString>

#include "panel/dravix_dlg.h"
#include "panel/history_window.h"
#include "panel_core/panel_journal.h"
#include "panel_core/port_list.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void CDravixDlg::InstallHistoryAccess() {
    // Nothing is opened here: the journal opens its store with the first entry or listing.
    journal_ = std::make_unique<PanelJournal>(
        options_.journal,
        [poster = ui_.MakePoster()](std::function<void()> work) {
            return poster.Post(std::move(work));
        },
        [this] { return UnitInUse(); },
        [this](const std::string& notice, bool failing) {
            // Once, plainly, and the work goes on; that it can be written again is news only.
            if (failing) {
                messages_.ShowMessage(notice);
            } else {
                m_txtStatus.SetText(notice);
            }
        });
    auto* shortcut = new QShortcut(QKeySequence(ToQString(kHistoryShortcut)), this);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnShowHistory(); });
}

void CDravixDlg::AddHistoryMenuEntry(QMenu& menu) {
    QAction* show = menu.addAction(ToQString(kHistoryTitle));
    show->setShortcut(QKeySequence(ToQString(kHistoryShortcut)));
    QObject::connect(show, &QAction::triggered, this, [this] { OnShowHistory(); });
}

void CDravixDlg::OnShowHistory() {
    if (historyWindow_ == nullptr) {
        historyWindow_ = std::make_unique<HistoryWindow>(
            *journal_,
            HistoryActions{
                [this] { return UnitInUse(); },
                [this](const journal::Entry& entry) { LoadRecordIntoPanel(entry); },
                [this](const protocol::ConfigRecord& record) { SaveRecordAsFile(record); }},
            this);
    }
    historyWindow_->Reload();
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

journal::UnitIdentity CDravixDlg::UnitInUse() const {
    journal::UnitIdentity unit;
    unit.port = m_portOpen != 0 ? link_.PortName() : Trimmed(m_cboPort.GetText());
    if (portList_ != nullptr) {
        if (const auto* device = portList_->DeviceOf(unit.port)) {
            unit.adapter = device->byIdName;
            unit.usbSerial = device->serialNumber;
        }
    }
    unit.firmware = unitFirmware_.Text();
    return unit;
}

}  // namespace fancfg::panel
