#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>

#include "panel_core/busy.h"

namespace fancfg::win32_view {

// The panel core's busy look and pause on Win32: the wait cursor over the panel's window (and
// every control on it) while a piece of work lasts; the pause holds the user-interface thread
// without reading its messages, so replies the worker hands over wait with it.
class Win32Busy final : public panel_core::Busy {
  public:
    explicit Win32Busy(HWND window) : window_(window) {}
    ~Win32Busy() override;
    Win32Busy(const Win32Busy&) = delete;
    Win32Busy& operator=(const Win32Busy&) = delete;

    void BeginWait() override;
    void EndWait() override;
    void Pause(std::chrono::milliseconds duration) override;
    int Depth() const { return depth_; }

  private:
    void Show();

    HWND window_;
    int depth_ = 0;
    HCURSOR before_ = nullptr;  // the cursor before the outermost BeginWait
};

}  // namespace fancfg::win32_view
