#pragma once
// The tips of a report view's cells: when the pointer rests on a cell, the text the window
// gives for it shows beside the pointer until the pointer moves to another cell or leaves the
// list (a cell too narrow for its text shows it whole there).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "win32_windows/window_host.h"

namespace fancfg::win32_windows {

struct Cell {
    std::size_t row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

class CellTips {
  public:
    // The tip of a cell, or none.
    using TipOf = std::function<std::optional<std::string>(Cell cell)>;

    CellTips(const WindowHost& host, HWND list, TipOf tipOf);
    ~CellTips();
    CellTips(const CellTips&) = delete;
    CellTips& operator=(const CellTips&) = delete;

    // The tip window (a tooltip control), for whoever wants to see what it shows.
    HWND TipWindow() const { return tip_; }
    // Takes the tip away, as when the rows change under it.
    void Hide();

  private:
    static LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    void OnPointer(POINT at);
    void OnRest(POINT at);
    void Watch();
    std::optional<Cell> CellAt(POINT at) const;

    HWND owner_;
    HWND list_;
    TipOf tipOf_;
    HWND tip_ = nullptr;
    std::wstring text_;
    std::optional<Cell> shown_;
    bool watching_ = false;
};

}  // namespace fancfg::win32_windows
