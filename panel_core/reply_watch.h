#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "panel_core/controls.h"
#include "panel_core/timer.h"

namespace fancfg::panel {

// Makes a silent or garbled controller visible in the status line. A request that expects a
// reply and gets no bytes back by the end of its read window shows "<port>: no reply from the
// controller"; reads that carry no well-formed reply the panel knows are counted ("<port>: 3
// unreadable replies"). The next reply the panel can read brings back the status that was there
// before. Lives on the user-interface thread.
class ReplyWatch {
  public:
    // Told when a request's deadline passed without a byte back (for the record).
    using Unanswered = std::function<void(std::chrono::milliseconds deadline)>;

    // Makes the timer of a request's deadline, given the work it runs.
    using TimerMaker =
        std::function<std::unique_ptr<panel_core::OneShotTimer>(std::function<void()> work)>;
    ReplyWatch(panel_core::StaticText status, std::function<std::string()> portName,
               std::chrono::milliseconds readWindow, const TimerMaker& makeTimer,
               Unanswered unanswered = {});

    // A frame was handed to the worker.
    void Sent(std::span<const std::uint8_t> frame);
    // One read delivered these bytes.
    void Received(std::span<const std::uint8_t> bytes);
    // The port opened, closed or was lost: whatever was awaited is no longer awaited, and the
    // status line is the connection's own again.
    void Reset();

    // How long after a request its reply may still come: the read in progress when it was
    // raised, the read window after it was sent, and a margin for a busy machine.
    static std::chrono::milliseconds ReplyDeadline(std::chrono::milliseconds readWindow);

  private:
    void OnDeadline();
    void Show(const std::string& text);

    panel_core::StaticText status_;
    std::function<std::string()> portName_;
    Unanswered unanswered_;
    std::chrono::milliseconds deadline_;
    std::unique_ptr<panel_core::OneShotTimer> timer_;
    bool bytesSinceRequest_ = false;
    int unreadable_ = 0;
    // The status line as the connection left it, while this watch shows something else.
    std::string connectionStatus_;
    bool showing_ = false;
};

}  // namespace fancfg::panel
