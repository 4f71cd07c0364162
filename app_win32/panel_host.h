#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app_win32/panel_windows.h"
#include "panel_core/panel.h"
#include "panel_core/panel_window.h"
#include "win32_view/busy.h"
#include "win32_view/dialog.h"
#include "win32_view/file_choosers.h"
#include "win32_view/port_box.h"
#include "win32_view/prompts.h"
#include "win32_view/ui_invoker.h"

namespace fancfg::app_win32 {

// The configuration panel's window on Win32: builds the Win32 parts of the panel's view, owns the
// panel (panel_core/panel.h) and hands it the window's events: its start, a quit (which the
// panel's guard may refuse), the user's actions on its controls, the shortcuts' and the
// background menu's windows. The port list's reader hears of serial ports coming and going on
// its own. Its window exists once it is made; the panel with it.
class PanelHost final : public win32_view::Dialog, private panel_core::PanelWindow {
  public:
    // Null `files`: the system's Open and Save As dialogs.
    explicit PanelHost(panel::PanelSettings settings, panel_core::FileChoosers* files = nullptr);
    ~PanelHost() override;

    panel::Panel& Core() { return *core_; }
    const PanelWindows& Windows() const { return *windows_; }
    win32_view::Win32UiInvoker& Invoker() { return ui_; }
    win32_view::Win32PortBox& PortBox() { return *portBox_; }
    // What the panel's boxes show and ask, for tests to answer.
    win32_view::Win32Prompts& Boxes() { return *boxes_; }

    // The shortcuts' and the background menu's windows, as their keys and entries open them.
    void OnWindowCommand(panel_core::WindowCommand command) override;
    bool IsWindowCommandAvailable(panel_core::WindowCommand command) const override;

  protected:
    void OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { core_->OnCancel(); }
    void OnControlEvent(int id, panel_core::ControlEvent event) override {
        core_->OnControlEvent(id, event);
    }
    bool TakeOtherWindowsMessage(MSG& message) override {
        return windows_ != nullptr && windows_->TakeDialogKeys(message);
    }

  private:
    // --- the panel's window ---
    void SetTitle(std::string_view title) override;
    void Close() override { Dialog::OnCancel(); }
    void WaitProcessingEvents(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) override {
        Dialog::WaitProcessingEvents(done, deadline);
    }
    void ShowCommLog() override { windows_->ShowCommLog(); }
    void ShowHistory() override { windows_->ShowHistory(); }
    panel_core::CompareDisplay& ShowCompare(panel_core::CompareDisplay::SendRequest send) override {
        return windows_->ShowCompare(std::move(send));
    }
    panel_core::CompareDisplay* Compare() override { return windows_->Compare(); }

    panel::PanelSettings settings_;
    panel_core::FileChoosers* givenFiles_;
    win32_view::Win32UiInvoker ui_;
    // The parts below need the window; they are made with it.
    std::optional<win32_view::Win32Prompts> boxes_;
    std::optional<win32_view::Win32FileChoosers> systemFiles_;
    std::optional<win32_view::Win32Busy> busy_;
    std::unique_ptr<win32_view::Win32PortBox> portBox_;
    // Its link's worker is stopped first thing in the destructor; the windows, which show its
    // record and journal, go before it.
    std::unique_ptr<panel::Panel> core_;
    std::unique_ptr<PanelWindows> windows_;
};

}  // namespace fancfg::app_win32
