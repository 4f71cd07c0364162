#pragma once
// Waiting on the user-interface thread for what a window or another thread does: messages are
// run until the condition holds or the deadline passes, never for a fixed time.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace fancfg::win32_view::test {

inline constexpr std::chrono::milliseconds kDeadline{10000};

// Runs the thread's messages until `done` holds; false when the deadline passed first.
bool RunMessagesUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = kDeadline);

// A top-level dialog box (class #32770) of this thread other than `except`, owned by `owner`
// when given; null while there is none.
HWND FindBox(HWND owner, HWND except = nullptr);

// Calls `act` with the box once one is up, from a timer of this thread (which runs inside the
// box's own message loop). Until then it looks again; once the deadline has passed it gives up
// and `gaveUp` turns true. Create it before the call that shows the box.
class WhenBoxShown {
  public:
    WhenBoxShown(HWND owner, std::function<void(HWND box)> act, HWND except = nullptr);
    // Any window `find` finds (null while there is none).
    WhenBoxShown(std::function<HWND()> find, std::function<void(HWND window)> act);
    ~WhenBoxShown();
    WhenBoxShown(const WhenBoxShown&) = delete;
    WhenBoxShown& operator=(const WhenBoxShown&) = delete;
    bool Acted() const { return acted_; }
    bool GaveUp() const { return gaveUp_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Look();
    void Stop();

    std::function<HWND()> find_;
    std::function<void(HWND)> act_;
    HWND window_ = nullptr;
    UINT_PTR timer_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool acted_ = false;
    bool gaveUp_ = false;
};

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
// Every text of the box's children, one after another, for finding a message in it.
std::wstring AllTexts(HWND box);

}  // namespace fancfg::win32_view::test
