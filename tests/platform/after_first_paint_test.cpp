// Work held back until a window has painted itself: not before, once only, and never when the
// watch has gone first.
#include "platform/after_first_paint.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <memory>

namespace fancfg::platform {
namespace {

// Counts the paints a window receives, seen before any watch installed after it.
class PaintCount final : public QObject {
  public:
    // The filter goes on the window itself because Qt sends a widget's paint events to that
    // widget's own event filters.
    explicit PaintCount(QWidget& window) { window.installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False passes the event on, so counting never keeps the window from painting.
        return false;
    }
};

// Runs the event loop until the condition holds or ten seconds pass. A timeout comes back as
// false, so callers wrap the call in ASSERT_TRUE.
bool PumpUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

TEST(AfterFirstPaint, TheWorkRunsOnceAfterTheWindowHasPainted) {
    QWidget window;
    window.resize(200, 100);
    PaintCount count(window);
    int runs = 0;
    // Minus one means the work has not run, which the later check for at least one paint would
    // reject just as it rejects zero.
    int paintsWhenRun = -1;
    const AfterFirstPaint watch(window, [&] {
        ++runs;
        paintsWhenRun = count.paints;
    });
    // Gives anything queued too early its chance to run, so that the zero below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a window never shown has not painted";
    EXPECT_FALSE(watch.Done());

    window.show();
    ASSERT_TRUE(PumpUntil([&] { return watch.Done(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_GE(paintsWhenRun, 1);

    // Asks for a second paint. The wait ends only when the count passes the one noted by the work,
    // which proves that a later paint really came.
    window.update();
    ASSERT_TRUE(PumpUntil([&] { return count.paints > paintsWhenRun; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "later paints run nothing";
}

TEST(AfterFirstPaint, AWatchThatHasGoneRunsNothing) {
    QWidget window;
    window.resize(200, 100);
    PaintCount count(window);
    int runs = 0;
    auto watch = std::make_unique<AfterFirstPaint>(window, [&] { ++runs; });
    // The watch goes before the window is shown, so the first paint finds no watch.
    watch.reset();
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return count.paints > 0; }));
    // The paint has been seen; one more pass delivers whatever it may have queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST(AfterFirstPaint, AWindowThatHasGoneLeavesTheWatchHarmless) {
    int runs = 0;
    auto window = std::make_unique<QWidget>();
    const AfterFirstPaint watch(*window, [&] { ++runs; });
    // The window goes first here, so the watch's own destructor also runs with no window left.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(watch.Done());
}

}  // namespace
}  // namespace fancfg::platform
