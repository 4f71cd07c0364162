/*
 * Creates the panel's Win32 window, builds the parts the panel works through, and connects the
 * panel with its secondary windows. Creation leads to OnInitDialog, which makes the parts, then
 * the panel, then the windows; destruction runs the other way after stopping the panel's work.
 * Window commands go to the panel, which decides what to do with them.
 */
#include "app_win32/panel_host.h"

#include <utility>

#include "panel_core/control_ids.h"
#include "panel_core/dialog_template.h"
#include "win32/wide_text.h"
#include "win32_view/timer.h"

namespace fancfg::app_win32 {

PanelHost::PanelHost(panel::PanelSettings settings, panel_core::FileChoosers* files)
    : Dialog(panel_core::PanelTemplate()), settings_(std::move(settings)), givenFiles_(files) {
    // Called from the body so that settings_, givenFiles_ and ui_ are already built when
    // OnInitDialog uses them, and so that the virtual call reaches this class.
    Create();
}

PanelHost::~PanelHost() {
    // First refuse all further work for this thread, so a worker waiting in RunAndWait returns at
    // once; then stop the worker before any member its callbacks touch goes away.
    ui_.Shutdown();
    // core_ is null until OnInitDialog has made it.
    if (core_ != nullptr) {
        core_->Shutdown();
    }
    // The windows hold a reference to the panel, so they are destroyed first.
    windows_.reset();
    core_.reset();
}

void PanelHost::OnInitDialog() {
    const HWND window = Window();
    boxes_.emplace(ui_, window);
    systemFiles_.emplace(window);
    busy_.emplace(window);
    portBox_ = std::make_unique<win32_view::Win32PortBox>(*this, panel::id::kPort);
    // The caller's choosers win over the system's; the panel and its windows share whichever is
    // picked.
    panel_core::FileChoosers& files = givenFiles_ != nullptr ? *givenFiles_ : *systemFiles_;
    core_ = std::make_unique<panel::Panel>(
        panel::PanelView{*this, *boxes_, files, *busy_, ui_,
                         [poster = ui_.MakePoster()](std::function<void()> work) {
                             return poster.Post(std::move(work));
                         },
                         &win32_view::MakeWin32OneShotTimer, *portBox_, *this},
        settings_);
    // Made before the panel's own start-up, because ShowHistory and the other overrides use
    // windows_ without a null check.
    windows_ = std::make_unique<PanelWindows>(*core_, ui_, files);
    core_->OnInitDialog();
}

void PanelHost::OnWindowCommand(panel_core::WindowCommand command) {
    switch (command) {
        case panel_core::WindowCommand::CommLog:
            core_->OnShowCommLog();
            break;
        case panel_core::WindowCommand::CompareWithFile:
            core_->OnCompareWithFile();
            break;
        case panel_core::WindowCommand::History:
            core_->OnShowHistory();
            break;
    }
}

bool PanelHost::IsWindowCommandAvailable(panel_core::WindowCommand command) const {
    // Only the comparison can be unavailable; for other commands the panel is not asked.
    return command != panel_core::WindowCommand::CompareWithFile || core_->CanCompareWithFile();
}

void PanelHost::SetTitle(std::string_view title) {
    ::SetWindowTextW(Window(), win32::Widen(title).c_str());
}

}  // namespace fancfg::app_win32
