/*
 * Each method logs its text first and then passes the call on with its arguments unchanged, so an
 * entry is made before the wrapped prompts can block on the user. Answers are returned as they
 * come and are not logged here.
 */
#include "panel_core/recorded_prompts.h"

#include <string>

#include "comm_log/serial_recorder.h"

namespace fancfg::panel_core {

void RecordedPrompts::ShowMessage(std::string_view text) {
    comm_log::RecordMessage(log_, text);
    shown_.ShowMessage(text);
}

void RecordedPrompts::ShowExplainedMessage(std::string_view text, std::string_view explanation) {
    // Joining an empty explanation would leave a stray line break at the end of the entry.
    if (explanation.empty()) {
        comm_log::RecordMessage(log_, text);
    } else {
        comm_log::RecordMessage(log_, std::string(text) + "\n" + std::string(explanation));
    }
    shown_.ShowExplainedMessage(text, explanation);
}

bool RecordedPrompts::AskYesNo(std::string_view question) {
    comm_log::RecordMessage(log_, question);
    return shown_.AskYesNo(question);
}

std::size_t RecordedPrompts::AskChoice(std::string_view question,
                                       std::span<const std::string_view> choices) {
    // A question without choices is never shown, so it is not what the user was asked.
    if (!choices.empty()) {
        comm_log::RecordMessage(log_, question);
    }
    // An empty list is still passed on, so the wrapped prompts decide what index comes back.
    return shown_.AskChoice(question, choices);
}

}  // namespace fancfg::panel_core
