#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <span>
#include <string_view>

#include "panel_core/prompts.h"

namespace fancfg::win32_view {

class Win32UiInvoker;

// The panel's boxes on Win32, owned by the panel's window, each with the application's title as
// its caption. A message is a MessageBoxW with OK (asked from another thread, the
// user-interface thread shows it while the caller waits); the questions are task dialogs with
// their own buttons (Yes and No, or one per choice), which Escape and the close box answer too.
class Win32Prompts final : public panel_core::Prompts {
  public:
    Win32Prompts(Win32UiInvoker& ui, HWND owner) : ui_(ui), owner_(owner) {}

    void ShowMessage(std::string_view text) override;
    // The explanation is the box's second paragraph.
    void ShowExplainedMessage(std::string_view text, std::string_view explanation) override;
    bool AskYesNo(std::string_view question) override;
    std::size_t AskChoice(std::string_view question,
                          std::span<const std::string_view> choices) override;

  private:
    void Show(std::string_view text, std::string_view explanation);

    Win32UiInvoker& ui_;
    HWND owner_;
};

}  // namespace fancfg::win32_view
