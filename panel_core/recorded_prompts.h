#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "comm_log/comm_log.h"
#include "panel_core/prompts.h"

namespace fancfg::panel_core {

// Prompts that put every text into the communication log, on the asking thread, just before the
// box is shown: the record of what the user was told and asked, in its place among the frames.
class RecordedPrompts final : public Prompts {
  public:
    RecordedPrompts(Prompts& shown, comm_log::CommLog& log) : shown_(shown), log_(log) {}

    void ShowMessage(std::string_view text) override;
    // Recorded as the box holds it: the explanation on the lines after the text.
    void ShowExplainedMessage(std::string_view text, std::string_view explanation) override;
    bool AskYesNo(std::string_view question) override;
    std::size_t AskChoice(std::string_view question,
                          std::span<const std::string_view> choices) override;

  private:
    Prompts& shown_;
    comm_log::CommLog& log_;
};

}  // namespace fancfg::panel_core
