#include "win32_view/prompts.h"

#include <commctrl.h>

#include <iostream>
#include <string>
#include <vector>

#include "panel_core/application_title.h"
#include "win32/wide_text.h"
#include "win32_view/ui_invoker.h"

namespace fancfg::win32_view {
namespace {

// The ids of a choice's buttons: outside the dialog manager's IDOK .. IDCONTINUE.
constexpr int kFirstChoiceId = 100;

// A task dialog of `buttons` answered by the id of the button taken (IDCANCEL for Escape and the
// close box, which the flags allow).
int AskTask(HWND owner, const std::wstring& question, TASKDIALOG_COMMON_BUTTON_FLAGS common,
            std::span<const TASKDIALOG_BUTTON> buttons, int defaultButton) {
    const std::wstring title = win32::Widen(panel_core::kApplicationTitle);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = common;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = question.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    config.nDefaultButton = defaultButton;
    int chosen = IDCANCEL;
    if (FAILED(::TaskDialogIndirect(&config, &chosen, nullptr, nullptr))) {
        return IDCANCEL;
    }
    return chosen;
}

}  // namespace

void Win32Prompts::ShowMessage(std::string_view text) {
    Show(text, {});
}

void Win32Prompts::ShowExplainedMessage(std::string_view text, std::string_view explanation) {
    Show(text, explanation);
}

void Win32Prompts::Show(std::string_view text, std::string_view explanation) {
    std::string message(text);
    if (!explanation.empty()) {
        message += "\n\n";
        message += explanation;
    }
    const auto present = [this, &message] {
        ::MessageBoxW(owner_, win32::Widen(message).c_str(),
                      win32::Widen(panel_core::kApplicationTitle).c_str(),
                      MB_OK | MB_ICONWARNING | MB_APPLMODAL);
    };
    // The user-interface thread shows its own messages even while the panel shuts down (a port
    // that fails to close on the way out still says so).
    if (ui_.IsUiThread()) {
        present();
        return;
    }
    if (!ui_.RunAndWait(present)) {
        // Nobody is left to show it; it must not vanish without a trace.
        std::cerr << message << '\n';
    }
}

bool Win32Prompts::AskYesNo(std::string_view question) {
    // No is the default; Escape and the close box answer No too.
    return AskTask(owner_, win32::Widen(question), TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, {}, IDNO) ==
           IDYES;
}

std::size_t Win32Prompts::AskChoice(std::string_view question,
                                    std::span<const std::string_view> choices) {
    if (choices.empty()) {
        return 0;
    }
    std::vector<std::wstring> texts;
    texts.reserve(choices.size());
    for (const std::string_view choice : choices) {
        texts.push_back(win32::Widen(choice));
    }
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        buttons.push_back({kFirstChoiceId + static_cast<int>(i), texts[i].c_str()});
    }
    // The first is the default (Enter); the last answers Escape and the close box.
    const int chosen = AskTask(owner_, win32::Widen(question), 0, buttons, kFirstChoiceId);
    const int index = chosen - kFirstChoiceId;
    if (chosen == IDCANCEL || index < 0 || index >= static_cast<int>(choices.size())) {
        return choices.size() - 1;
    }
    return static_cast<std::size_t>(index);
}

}  // namespace fancfg::win32_view
