#include "platform/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace fancfg::platform {

AfterFirstPaint::AfterFirstPaint(QWidget& window, std::function<void()> work)
    : window_(&window), work_(std::move(work)) {
    window.installEventFilter(this);
}

AfterFirstPaint::~AfterFirstPaint() {
    // A window that has gone first has taken its filters with it.
    if (!painted_ && window_ != nullptr) {
        window_->removeEventFilter(this);
    }
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == window_ && !painted_) {
        painted_ = true;
        window_->removeEventFilter(this);
        // The paint under way is finished and shown before the event loop comes round again.
        QTimer::singleShot(0, this, [this] {
            done_ = true;
            work_();
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace fancfg::platform
