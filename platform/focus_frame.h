#pragma once

#include <QPointer>
#include <QWidget>

namespace fancfg::platform {

// A frame drawn around whichever control of a window has the keyboard focus, the same for every
// kind of control and every style, so that the focus is plain to see when working by keyboard.
// It sits beside the focused control (same parent), on top, and lets the mouse through; it moves
// with the control and hides when the focus leaves the window's controls.
class FocusFrame final : public QWidget {
  public:
    static constexpr int kMargin = 2;  // pixels outside the control, also the line's width

    // Owned by the window (a Qt child); attach once per window.
    static FocusFrame& Attach(QWidget& window);

    // The frame attached to window, or null.
    static FocusFrame* Of(const QWidget& window);

    // The control framed now, or null.
    QWidget* Target() const { return target_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit FocusFrame(QWidget& window);
    void Follow(QWidget* focused);
    void Place();

    QWidget& window_;
    QPointer<QWidget> target_;
};

}  // namespace fancfg::platform
