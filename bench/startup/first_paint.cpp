#include "bench/startup/first_paint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FANCFG_HAVE_CALLGRIND 1
#endif

namespace fancfg::bench {
namespace {

// Under callgrind, writes the instructions counted so far (every thread's) to a dump of their
// own, so that the start-up up to the first paint is counted apart from the ending; elsewhere
// nothing.
void DumpInstructionCount() {
#ifdef FANCFG_HAVE_CALLGRIND
    CALLGRIND_DUMP_STATS_AT("first-paint");
#endif
}

class FirstPaintWatch final : public QObject {
  public:
    explicit FirstPaintWatch(QDialog& window) : QObject(&window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint has been carried out.
            QTimer::singleShot(0, &window_, [this] {
                DumpInstructionCount();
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
