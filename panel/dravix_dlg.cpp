/*
 * Connects the Qt window to the panel core. The constructor gives core_ the window's services, and
 * the core calls back through the PanelWindow methods here to set the title, wait, or bring up the
 * log, history and compare windows. Those windows are created on first use and kept for later
 * calls. On destruction ui_ and then core_ are shut down before the members they use are released.
 */
#include "panel/dravix_dlg.h"

#include <QComboBox>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <cassert>
#include <utility>

#include "panel/accessible_names.h"
#include "panel/comm_log_window.h"
#include "panel/compare_window.h"
#include "panel/history_window.h"
#include "panel/keyboard_shortcuts.h"
#include "panel_core/control_ids.h"
#include "panel_core/dialog_template.h"
#include "platform/focus_frame.h"
#include "platform/qt_timer.h"

namespace fancfg::panel {
namespace {

// How often a wait of the panel's looks whether what it waits for has come.
constexpr std::chrono::milliseconds kWaitPoll{20};

}  // namespace

// Members are initialised in declaration order: options_ is filled before fileDialogs_ reads it,
// and the base class comes first, so that PortCombo() can find the port box. core_ is created in
// the body, once the members it is handed exist.
CDravixDlg::CDravixDlg(PanelOptions options)
    : Dialog(panel_core::PanelTemplate()),
      options_(std::move(options)),
      fileDialogs_(options_.fileDialogs != nullptr ? *options_.fileDialogs : qtFileDialogs_),
      portBox_(PortCombo()) {
    m_hIcon = windowIcon();  // the application's, read once
    core_ =
        std::make_unique<Panel>(PanelView{*this, boxes_, windowFiles_, qtBusy_, ui_,
                                          [poster = ui_.MakePoster()](std::function<void()> work) {
                                              return poster.Post(std::move(work));
                                          },
                                          &platform::MakeQtOneShotTimer, portBox_, *this},
                                options_);
    InstallWindowAccess();
}

CDravixDlg::~CDravixDlg() {
    // First refuse all further work for this thread, so a worker waiting in RunAndWait returns at
    // once; then stop the worker before any member its callbacks touch goes away.
    ui_.Shutdown();
    core_->Shutdown();
}

QComboBox& CDravixDlg::PortCombo() const {
    auto* box = qobject_cast<QComboBox*>(Control(id::kPort));
    assert(box != nullptr && "the template's port box is a combo box");
    return *box;
}

void CDravixDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowIcon(m_hIcon);
    core_->OnInitDialog();
    AddKeyboardShortcuts(*this);
    NameControlsForScreenReaders(*this);
    platform::FocusFrame::Attach(*this);
    // No focus is chosen here: the platform gives it to the first tab stop, the port list.
}

void CDravixDlg::SetTitle(std::string_view title) {
    setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

// Runs a nested event loop that tests the condition every 20 ms, so it can end about one interval
// late: with a deadline 50 ms away and done() never true, the tests at about 20 and 40 ms go on
// and the one at 60 ms quits.
void CDravixDlg::WaitProcessingEvents(const std::function<bool()>& done,
                                      std::chrono::steady_clock::time_point deadline) {
    const auto over = [&] { return done() || std::chrono::steady_clock::now() >= deadline; };
    if (over()) {
        return;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (over()) {
            loop.quit();
        }
    });
    poll.start(kWaitPoll);
    // User input is held back while this loop runs, so no click or key starts another action in
    // the middle of the wait; Qt delivers it afterwards.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void CDravixDlg::ShowCommLog() {
    if (commLogWindow_ == nullptr) {
        commLogWindow_ = std::make_unique<CommLogWindow>(core_->CommunicationLog(), ui_,
                                                         fileDialogs_, core_->Messages(), this);
    }
    commLogWindow_->show();
    commLogWindow_->raise();
    commLogWindow_->activateWindow();
}

void CDravixDlg::ShowHistory() {
    if (historyWindow_ == nullptr) {
        historyWindow_ = std::make_unique<HistoryWindow>(
            core_->Journal(),
            HistoryActions{
                [this] { return core_->UnitInUse(); },
                [this](const journal::Entry& entry) { core_->LoadRecordIntoPanel(entry); },
                [this](const protocol::ConfigRecord& record) { core_->SaveRecordAsFile(record); }},
            this);
    }
    // Read again at each opening, since the window is kept and its rows may be older than the
    // journal.
    historyWindow_->Reload();
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

panel_core::CompareDisplay& CDravixDlg::ShowCompare(panel_core::CompareDisplay::SendRequest send) {
    if (compareWindow_ == nullptr) {
        compareWindow_ = std::make_unique<CompareWindow>(std::move(send), this);
    }
    compareWindow_->show();
    compareWindow_->raise();
    compareWindow_->activateWindow();
    return *compareWindow_;
}

// Null until ShowCompare has run for the first time. The window stays owned by this dialog, so
// callers must not delete it.
panel_core::CompareDisplay* CDravixDlg::Compare() {
    return compareWindow_.get();
}

}  // namespace fancfg::panel
