#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace fancfg::panel_core {

// What the panel tells the user and asks of them, each in a box of its own that the user
// dismisses or answers before the panel goes on. Called on the user-interface thread, except a
// failure of the port, which the link's worker shows from its own thread: the box is then shown
// by the user-interface thread while the worker waits until it is dismissed.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void ShowMessage(std::string_view text) = 0;
    // The explanation is shown under the text, in smaller print.
    virtual void ShowExplainedMessage(std::string_view text, std::string_view explanation) = 0;
    // Yes or No, No the default (Enter and Escape answer No). True for Yes.
    virtual bool AskYesNo(std::string_view question) = 0;
    // One button per choice, in the order given: the first is the default (Enter), the last
    // answers Escape and the close box. The index of the choice taken.
    virtual std::size_t AskChoice(std::string_view question,
                                  std::span<const std::string_view> choices) = 0;
};

}  // namespace fancfg::panel_core
