#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "panel_core/timer.h"

namespace fancfg::platform {

// The panel core's one-shot timer on Qt's event loop.
class QtOneShotTimer final : public panel_core::OneShotTimer {
  public:
    explicit QtOneShotTimer(std::function<void()> work);
    void Start(std::chrono::milliseconds after) override;
    void Stop() override;

  private:
    QTimer timer_;
};

// What the panel core's users are given to make their timers.
std::unique_ptr<panel_core::OneShotTimer> MakeQtOneShotTimer(std::function<void()> work);

}  // namespace fancfg::platform
