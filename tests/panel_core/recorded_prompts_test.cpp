// What the user is told and asked goes into the communication log as the box is shown, in the
// words the box holds.

#include "panel_core/recorded_prompts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm_log/comm_log.h"

namespace fancfg::panel_core::testing {
namespace {

std::vector<std::string> Recorded(const comm_log::CommLog& log) {
    std::vector<std::string> texts;
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry->kind, comm_log::EntryKind::Message);
        texts.push_back(entry->text);
    }
    return texts;
}

// Records what the log held when each box was shown.
class LogAtShow final : public Prompts {
  public:
    explicit LogAtShow(const comm_log::CommLog& log) : log_(log) {}
    void ShowMessage(std::string_view) override { Note(); }
    void ShowExplainedMessage(std::string_view, std::string_view) override { Note(); }
    bool AskYesNo(std::string_view) override {
        Note();
        return true;
    }
    std::size_t AskChoice(std::string_view, std::span<const std::string_view> choices) override {
        Note();
        return choices.empty() ? 0 : 1;
    }
    std::vector<std::size_t> sizes;

  private:
    void Note() { sizes.push_back(log_.Size()); }
    const comm_log::CommLog& log_;
};

TEST(RecordedPrompts, EachTextIsRecordedJustBeforeItsBoxAndTheAnswerPassesBack) {
    comm_log::CommLog log;
    LogAtShow shown(log);
    RecordedPrompts prompts(shown, log);
    constexpr std::array<std::string_view, 2> kChoices{"Go", "Stay"};

    prompts.ShowMessage("Saved.");
    prompts.ShowExplainedMessage("Cannot open COM1.", "Nobody may use it.");
    prompts.ShowExplainedMessage("Closed.", "");
    EXPECT_TRUE(prompts.AskYesNo("Write it?"));
    EXPECT_EQ(prompts.AskChoice("Quit?", kChoices), 1u);

    EXPECT_EQ(Recorded(log),
              (std::vector<std::string>{"Saved.", "Cannot open COM1.\nNobody may use it.",
                                        "Closed.", "Write it?", "Quit?"}));
    EXPECT_EQ(shown.sizes, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
}

// Such a question shows no box (the view answers it at once), so the user was not asked it.
TEST(RecordedPrompts, AQuestionWithoutChoicesIsNotRecorded) {
    comm_log::CommLog log;
    LogAtShow shown(log);

    EXPECT_EQ(RecordedPrompts(shown, log).AskChoice("Quit?", {}), 0u);

    EXPECT_EQ(log.Size(), 0u);
}

}  // namespace
}  // namespace fancfg::panel_core::testing
