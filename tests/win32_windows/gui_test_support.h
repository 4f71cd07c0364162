#pragma once
// What the Win32 windows' tests share (each process draws on a desktop of its own, given by
// tests/windows/window_test_main.cpp): a message loop pumped until a condition holds (with a
// deadline), the hand-off, prompts and file choosers of the tests' own, and reading a window's
// state back through the API.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/file_choosers.h"
#include "panel_core/prompts.h"
#include "panel_core/ui_hand_off.h"

namespace fancfg::win32_windows::testing {

// Runs every message waiting for the calling thread's windows.
void Pump();
// Pumps until `condition` holds or the tests' deadline passes; whether it held.
bool PumpUntil(const std::function<bool()>& condition);

// Work handed to the thread that made it, through a message-only window of its own.
class WindowHandOff final : public panel_core::UiHandOff {
  public:
    WindowHandOff();
    ~WindowHandOff() override;
    WindowHandOff(const WindowHandOff&) = delete;
    WindowHandOff& operator=(const WindowHandOff&) = delete;

    bool RunAndWait(std::function<void()> work) override;
    bool Post(std::function<void()> work) override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunQueued();

    DWORD thread_;
    HWND window_ = nullptr;
    std::mutex mutex_;
    std::deque<std::function<void()>> queued_;
};

// Says what was shown and asked, and answers questions as told.
class RecordingPrompts final : public panel_core::Prompts {
  public:
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowExplainedMessage(std::string_view text, std::string_view explanation) override {
        messages.push_back(std::string(text) + "\n" + std::string(explanation));
    }
    bool AskYesNo(std::string_view question) override {
        questions.emplace_back(question);
        return answer;
    }
    std::size_t AskChoice(std::string_view question,
                          std::span<const std::string_view> choices) override {
        questions.emplace_back(question);
        return answer ? 0 : choices.size() - 1;
    }

    bool answer = false;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
};

// Chooses the path it is given, and says what it was asked.
class ChosenFiles final : public panel_core::FileChoosers {
  public:
    std::optional<std::string> ChooseOpenFile(std::string_view filterName,
                                              std::string_view suffix) override {
        asked.push_back(std::string(filterName) + "|" + std::string(suffix));
        return choice;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view filterName, std::string_view suffix,
                                              std::string_view initialName) override {
        asked.push_back(std::string(filterName) + "|" + std::string(suffix) + "|" +
                        std::string(initialName));
        return choice;
    }

    std::optional<std::string> choice;
    std::vector<std::string> asked;
};

// A control of `window` by its id.
HWND Control(HWND window, int id);
std::string TextOf(HWND window);

// A report view read back: its headers, row count, a cell's text, the selected rows.
std::vector<std::string> Headers(HWND list);
int RowCount(HWND list);
std::string CellText(HWND list, int row, int column);
std::vector<int> Selected(HWND list);
void Select(HWND list, std::initializer_list<int> rows);
// Whether row `row` is in sight.
bool RowInSight(HWND list, int row);

// The user at the keyboard and the mouse, as the control hears them.
void Type(HWND edit, std::string_view text);
void Erase(HWND edit);
void Press(HWND button);
// A key pressed in `window` with Ctrl held down.
void PressWithControl(HWND window, WORD key);
// The pointer resting on a cell of a report view.
void RestOn(HWND list, int row, int column);
// A click where a row's check box is (or would be); false when the list shows no room for one.
bool ClickBox(HWND list, int row);
// The state of a row's box: 0 none, 1 unticked, 2 ticked.
int BoxState(HWND list, int row);

// What the clipboard holds as Unicode text, in UTF-8.
std::string ClipboardText();

}  // namespace fancfg::win32_windows::testing
