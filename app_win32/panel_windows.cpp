/*
 * Makes the panel's Communication Log, History and Compare windows when first asked for and keeps
 * them for later calls. It also routes keyboard messages to whichever window they belong to, and
 * answers the History window's questions from the panel's journal. The panel, invoker and choosers
 * are held by reference and must outlive this object.
 */
#include "app_win32/panel_windows.h"

#include <utility>

#include "panel_core/panel_journal.h"

namespace fancfg::app_win32 {
PanelWindows::PanelWindows(panel::Panel& panel, panel_core::UiHandOff& ui,
                           panel_core::FileChoosers& files)
    : panel_(panel), ui_(ui), files_(files) {}

void PanelWindows::ShowCommLog() {
    if (commLog_ == nullptr) {
        commLog_ = std::make_unique<win32_windows::CommLogWindow>(panel_.CommunicationLog(), ui_,
                                                                  files_, panel_.Messages());
    }
    commLog_->Show();
}

void PanelWindows::ShowHistory() {
    if (history_ == nullptr) {
        history_ = std::make_unique<win32_windows::HistoryWindow>(
            static_cast<win32_windows::HistoryActions&>(*this), ui_);
    }
    // Runs on the first opening too, so the list is requested before the window is shown.
    history_->Reload();
    history_->Show();
}

panel_core::CompareDisplay& PanelWindows::ShowCompare(
    panel_core::CompareDisplay::SendRequest send) {
    // `send` is consumed only when the window is made; an existing window keeps the request it was
    // given first.
    if (compare_ == nullptr) {
        compare_ = std::make_unique<CompareDisplayWindow>(std::move(send));
    }
    compare_->Window().Show();
    return *compare_;
}

bool PanelWindows::TakeDialogKeys(MSG& message) {
    // A window not yet made counts as null and is skipped.
    for (HWND window : {commLog_ != nullptr ? commLog_->Handle() : nullptr,
                        compare_ != nullptr ? compare_->Window().Handle() : nullptr,
                        history_ != nullptr ? history_->Handle() : nullptr}) {
        // IsChild is false for the window itself, hence the separate comparison.
        if (window != nullptr &&
            (message.hwnd == window || ::IsChild(window, message.hwnd) != FALSE)) {
            // The owning window settles the matter: if it does not take the message as a dialog
            // key, false is returned and no other window is tried.
            return ::IsDialogMessageW(window, &message) != FALSE;
        }
    }
    return false;
}

void PanelWindows::ListJournal(Listing done) {
    // The result arrives through `done`, with the journal's error text passed on unchanged beside
    // the entries.
    panel_.Journal().List(
        [done = std::move(done)](std::vector<journal::StoredEntry> entries,
                                 const std::string& error) { done(std::move(entries), error); });
}

window_models::JournalPlace PanelWindows::JournalPlace() {
    return {panel_.Journal().Where(), panel_.Journal().WaitingNote()};
}

}  // namespace fancfg::app_win32
