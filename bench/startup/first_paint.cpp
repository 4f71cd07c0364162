#include "bench/startup/first_paint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace fancfg::bench {
namespace {

class FirstPaintWatch final : public QObject {
  public:
    explicit FirstPaintWatch(QDialog& window) : QObject(&window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint has been carried out.
            QTimer::singleShot(0, &window_, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-paint %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                window_.reject();
            });
        }
        return false;
    }

  private:
    QDialog& window_;
    bool seen_ = false;
};

}  // namespace

void ReportFirstPaintAndClose(QDialog& window) {
    window.installEventFilter(new FirstPaintWatch(window));
}

}  // namespace fancfg::bench
