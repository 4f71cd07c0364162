#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/application_title.h"
#include "panel_core/prompts.h"
#include "platform/ui_invoker.h"

class QWidget;

namespace fancfg::platform {

// Shows a message box with a single OK button and the application's title as caption, and
// returns when it is dismissed. From another thread the box is shown by the user-interface thread
// while the caller waits. Tests replace the presenter to capture texts instead of showing boxes.
class MessageBoxes : public panel_core::Prompts {
  public:
    using Presenter = std::function<void(const std::string& text)>;

    MessageBoxes(UiInvoker& ui, QWidget* owner);
    void ShowMessage(std::string_view text) override;
    // The explanation goes under the text in smaller print; a presenter gets both, the
    // explanation on the lines after the text.
    void ShowExplainedMessage(std::string_view text, std::string_view explanation) override;
    void SetPresenter(Presenter presenter);  // empty: the real QMessageBox
    // Told each text as its box is about to be shown, on the showing thread (a record of what
    // the user was told). Set it before any message can arrive.
    using Observer = std::function<void(std::string_view text)>;
    void SetObserver(Observer observer);

    // Asks a question with the buttons Yes and No, No the default (Enter and Escape answer No),
    // on the user-interface thread. True for Yes.
    using Asker = std::function<bool(const std::string& question)>;
    bool AskYesNo(std::string_view question) override;
    void SetAsker(Asker asker);  // empty: the real QMessageBox

    // Asks a question with one button per choice, in the order given, on the user-interface
    // thread: the first choice is the default (Enter), the last answers Escape and the close
    // box. Returns the index of the choice taken.
    using Chooser = std::function<std::size_t(const std::string& question,
                                              const std::vector<std::string>& choices)>;
    std::size_t AskChoice(std::string_view question,
                          std::span<const std::string_view> choices) override;
    void SetChooser(Chooser chooser);  // empty: the real QMessageBox

  private:
    void Show(const std::string& text, const std::string& explanation);

    UiInvoker& ui_;
    QWidget* owner_;
    Presenter presenter_;
    Asker asker_;
    Chooser chooser_;
    Observer observer_;
};

}  // namespace fancfg::platform
