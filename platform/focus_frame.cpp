/*
 * Keeps a highlighted rectangle around the focused control of one window. Each focus change in the
 * application reaches Follow, which settles the target, moves the event filter to it and joins its
 * parent. Place then fits the frame to the target, and runs again whenever the filter sees the
 * target move, resize, show or hide.
 */
#include "platform/focus_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>

namespace fancfg::platform {
namespace {

// The control a focused widget belongs to: an editable list's edit field is part of the list.
QWidget* ControlOf(QWidget* focused, const QWidget& window) {
    // Climbs while the parent takes focus itself: from a combo box's edit field it reaches the
    // combo box, then stops at a parent with NoFocus or at the window.
    QWidget* control = focused;
    while (control->parentWidget() != nullptr && control->parentWidget() != &window &&
           control->parentWidget()->focusPolicy() != Qt::NoFocus) {
        control = control->parentWidget();
    }
    return control;
}

}  // namespace

FocusFrame& FocusFrame::Attach(QWidget& window) {
    return *new FocusFrame(window);  // the window owns it
}

// Searches all descendants, not just direct children, because Follow may have moved the frame
// under another parent.
FocusFrame* FocusFrame::Of(const QWidget& window) {
    // Found by its type, not by Qt's meta-object: the class declares none of its own.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (auto* frame = dynamic_cast<FocusFrame*>(child)) {
            return frame;
        }
    }
    return nullptr;
}

FocusFrame::FocusFrame(QWidget& window) : QWidget(&window), window_(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
    // The focus may already be inside the window, and no change signal would report that.
    Follow(QApplication::focusWidget());
}

void FocusFrame::Follow(QWidget* focused) {
    QWidget* control = focused != nullptr && focused != &window_ && window_.isAncestorOf(focused)
                           ? ControlOf(focused, window_)
                           : nullptr;
    if (control == target_) {
        return;
    }
    if (target_ != nullptr) {
        target_->removeEventFilter(this);
    }
    target_ = control;
    if (target_ == nullptr) {
        hide();
        return;
    }
    target_->installEventFilter(this);
    // The target's geometry is in its parent's coordinates, so the frame needs the same parent.
    // Changing the parent hides a widget; Place shows it again.
    if (parentWidget() != target_->parentWidget()) {
        setParent(target_->parentWidget());
    }
    Place();
}

void FocusFrame::Place() {
    if (target_ == nullptr || target_->isHidden()) {
        hide();
        return;
    }
    // A 100 by 30 control at (10, 20) gets a 104 by 34 frame at (8, 18).
    setGeometry(target_->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin));
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                Place();
                break;
            case QEvent::ParentChange:
                // Clearing the target first matters: Follow returns early for an unchanged control
                // and would leave the frame under the old parent.
                Follow(nullptr);
                Follow(QApplication::focusWidget());
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kMargin);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its path, so half its width inward keeps the whole line inside the
    // widget, filling just the margin around the control.
    const qreal inset = kMargin / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

}  // namespace fancfg::platform
