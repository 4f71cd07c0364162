#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "panel_core/compare_display.h"

namespace fancfg::panel_core {

// What the panel asks of the window it lives in, beyond its controls: its title, its end, a wait
// that goes on showing what the worker hands over, and the three windows it opens.
class PanelWindow {
  public:
    virtual void SetTitle(std::string_view title) = 0;
    // Ends the panel's run: the window closes as on a quit nobody objected to.
    virtual void Close() = 0;
    // Goes on carrying out what reaches the user-interface thread (replies, port news, timers),
    // but not the user's input, until `done` holds or `deadline` has passed.
    virtual void WaitProcessingEvents(const std::function<bool()>& done,
                                      std::chrono::steady_clock::time_point deadline) = 0;
    // Opens the Communication Log window, or brings it to the front.
    virtual void ShowCommLog() = 0;
    // Opens the History window, or brings it to the front, its entries read afresh.
    virtual void ShowHistory() = 0;
    // Opens the Compare with File window (made on first use, its "Send Selected" calling
    // `send`) and brings it to the front.
    virtual CompareDisplay& ShowCompare(CompareDisplay::SendRequest send) = 0;
    // The Compare with File window once it has been opened; null before.
    virtual CompareDisplay* Compare() = 0;

  protected:
    PanelWindow() = default;
    PanelWindow(const PanelWindow&) = default;
    PanelWindow& operator=(const PanelWindow&) = default;
    ~PanelWindow() = default;
};

}  // namespace fancfg::panel_core
