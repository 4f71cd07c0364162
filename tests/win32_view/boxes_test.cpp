// The panel's boxes on Win32, answered from a timer of the user-interface thread while they
// wait for the user: their caption, their text, and what each answer gives.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string_view>
#include <thread>

#include "panel_core/application_title.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"
#include "win32_view/busy.h"
#include "win32_view/prompts.h"
#include "win32_view/ui_invoker.h"

namespace fancfg::win32_view::test {
namespace {

// A test first sets up a WhenBoxShown with the button to press, then makes the call that opens the
// box. That call blocks, so the answer has to come from within it; the press leaves the box's
// caption and texts in the members for the checks afterwards.
class BoxesTest : public testing::Test {
  protected:
    RecordingPanel panel;
    Win32UiInvoker ui;
    Win32Prompts prompts{ui, panel.Window()};
    std::wstring caption;
    std::wstring texts;

    // Reads the box, then presses the button with the given id.
    std::function<void(HWND)> Press(int button) {
        // The texts are read first because the box is gone after the press. The press is posted,
        // not sent, so this function returns before the box begins to close.
        return [this, button](HWND box) {
            caption = TextOf(box);
            texts = AllTexts(box);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        };
    }
    // A task dialog's button, pressed as the user would.
    std::function<void(HWND)> PressTask(int button) {
        // TDM_CLICK_BUTTON is a message of task dialogs alone, so other boxes need Press.
        return [this, button](HWND box) {
            caption = TextOf(box);
            texts = AllTexts(box);
            ::PostMessageW(box, TDM_CLICK_BUTTON, static_cast<WPARAM>(button), 0);
        };
    }
};

TEST_F(BoxesTest, AMessageHasTheApplicationsTitleAndItsTextAndTheExplanationBelow) {
    // Must exist, under a name, before the call below: that call returns only when the box has
    // closed, and an unnamed object would be gone before the box opened.
    const WhenBoxShown answer(panel.Window(), Press(IDOK), panel.Window());
    prompts.ShowExplainedMessage("COM5 could not be opened.", "Another program holds it.");
    ASSERT_TRUE(answer.Acted());
    EXPECT_EQ(caption, win32::Widen(panel_core::kApplicationTitle));
    EXPECT_NE(texts.find(L"COM5 could not be opened.\n\nAnother program holds it."),
              std::wstring::npos)
        << win32::Narrow(texts);
}

TEST_F(BoxesTest, AMessageFromAnotherThreadIsShownByTheUserInterfaceThread) {
    const WhenBoxShown answer(panel.Window(), Press(IDOK), panel.Window());
    // A plain bool is enough: the posted call sets it on the thread that also reads it while
    // running messages.
    bool done = false;
    std::thread worker([&] {
        prompts.ShowMessage("The link was lost.");
        ui.Post([&] { done = true; });
    });
    // This thread has to run messages for the box to appear, so joining the worker first would
    // leave both waiting for each other. The join still comes before the assertion, because
    // destroying a thread that was not joined ends the process.
    const bool shown = RunMessagesUntil([&] { return done; });
    worker.join();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(answer.Acted());
    EXPECT_NE(texts.find(L"The link was lost."), std::wstring::npos);
}

TEST_F(BoxesTest, AYesNoQuestionAnsweredYesIsTrue) {
    const WhenBoxShown answer(panel.Window(), PressTask(IDYES), panel.Window());
    EXPECT_TRUE(prompts.AskYesNo("Load the file's values?"));
    ASSERT_TRUE(answer.Acted());
    EXPECT_EQ(caption, win32::Widen(panel_core::kApplicationTitle));
    EXPECT_NE(texts.find(L"Load the file's values?"), std::wstring::npos);
}

TEST_F(BoxesTest, AYesNoQuestionAnsweredNoOrEscapedIsFalse) {
    {
        const WhenBoxShown answer(panel.Window(), PressTask(IDNO), panel.Window());
        EXPECT_FALSE(prompts.AskYesNo("Load the file's values?"));
        EXPECT_TRUE(answer.Acted());
    }
    {
        // Escape and the close box give the dialog IDCANCEL.
        const WhenBoxShown answer(panel.Window(), PressTask(IDCANCEL), panel.Window());
        EXPECT_FALSE(prompts.AskYesNo("Load the file's values?"));
        EXPECT_TRUE(answer.Acted());
    }
}

TEST_F(BoxesTest, AChoiceShowsOneButtonPerChoiceAndGivesTheIndexTaken) {
    constexpr std::array<std::string_view, 3> choices{"Switch Off and Quit", "Quit and Leave On",
                                                      "Cancel"};
    {
        // Id 101 must give index 1, "Quit and Leave On", which fits ids counted up from 100.
        const WhenBoxShown answer(panel.Window(), PressTask(101), panel.Window());
        EXPECT_EQ(prompts.AskChoice("The aux relay is on.", choices), 1U);
        ASSERT_TRUE(answer.Acted());
        for (const std::string_view choice : choices) {
            EXPECT_NE(texts.find(win32::Widen(choice)), std::wstring::npos) << choice;
        }
    }
    {
        const WhenBoxShown answer(panel.Window(), PressTask(IDCANCEL), panel.Window());
        // Cancelling gives the last index, here 2 of 0 to 2, so a caller must put the choice that
        // does nothing last.
        EXPECT_EQ(prompts.AskChoice("The aux relay is on.", choices), 2U);  // the last
        EXPECT_TRUE(answer.Acted());
    }
}

TEST_F(BoxesTest, TheWaitLookCoversTheWindowWhileWorkLastsAndNests) {
    Win32Busy busy(panel.Window());
    const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    busy.BeginWait();
    EXPECT_EQ(::GetCursor(), wait);
    busy.BeginWait();
    // Two begins and one end leave a depth of 1, so the wait look must stay; only the second end
    // brings it to 0.
    busy.EndWait();
    EXPECT_EQ(::GetCursor(), wait);
    // Over any control the window asks what to show.
    EXPECT_TRUE(::SendMessageW(panel.Window(), WM_SETCURSOR,
                               reinterpret_cast<WPARAM>(panel.Control(1002)),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), wait);
    busy.EndWait();
    EXPECT_EQ(busy.Depth(), 0);
    // At depth 0 the window no longer claims the message, so the control shows its own cursor
    // again.
    EXPECT_FALSE(::SendMessageW(panel.Window(), WM_SETCURSOR,
                                reinterpret_cast<WPARAM>(panel.Control(1002)),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(BoxesTest, ThePauseHoldsTheThreadUnderTheWaitLookAndHandedWorkWaitsForIt) {
    Win32Busy busy(panel.Window());
    bool ran = false;
    bool waitLookWhileHeld = false;
    std::thread worker([&] {
        // Handed over while the pause holds the thread: it runs only once the pause is over.
        ui.RunAndWait([&] { ran = true; });
    });
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // Yields without running messages, on purpose: the worker's call has to be in the queue, still
    // not run, when the pause begins.
    while (ui.WaitingCalls() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(ui.WaitingCalls(), 1U);
    busy.BeginWait();
    busy.Pause(std::chrono::milliseconds(30));
    // Looked at before EndWait, which takes the wait look away, and checked later.
    waitLookWhileHeld = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
    // The pause must not run messages: the worker's call would then have run in the middle of the
    // held work.
    EXPECT_FALSE(ran);
    EXPECT_EQ(ui.WaitingCalls(), 1U);
    busy.EndWait();
    EXPECT_TRUE(waitLookWhileHeld);
    // Running messages again lets the queued call through, and only then does RunAndWait return in
    // the worker. Joining before this would wait forever.
    EXPECT_TRUE(RunMessagesUntil([&] { return ran; }));
    worker.join();
    EXPECT_EQ(busy.Depth(), 0);
}

}  // namespace
}  // namespace fancfg::win32_view::test
