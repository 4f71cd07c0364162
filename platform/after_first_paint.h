#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace fancfg::platform {

// Runs a piece of work once a window has painted itself for the first time, from the event loop
// after that paint: for work the first sight of the window does not need (a thread that reads
// the machine's devices competes with the window for the processor). Destroying the watch first
// cancels the work. A window that is never painted never runs it: nothing of it is seen either.
class AfterFirstPaint final : public QObject {
  public:
    AfterFirstPaint(QWidget& window, std::function<void()> work);
    ~AfterFirstPaint() override;
    AfterFirstPaint(const AfterFirstPaint&) = delete;
    AfterFirstPaint& operator=(const AfterFirstPaint&) = delete;

    // True once the work has run.
    bool Done() const { return done_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool painted_ = false;
    bool done_ = false;
};

}  // namespace fancfg::platform
