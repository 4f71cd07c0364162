// Only the user's own actions, by mouse or keyboard, reach the routing table.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "tests/platform/recording_dialog.h"
#include "tests/platform/sample_template.h"

namespace fancfg::platform::testing {
namespace {

// Each test gets a newly built fixture, so it starts with an empty event list and the control
// states given by the template.
class Routing : public ::testing::Test {
  protected:
    void SetUp() override {
        // With this id set, a slider event carries the position read at the moment it is handled;
        // events of other controls carry -1.
        dialog.trackbarId = kSlider;
        dialog.show();
        // Mouse and key events are sent only once the window is up; a failed assertion here skips
        // the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // The cast result is dereferenced unchecked, so kSlider has to stay a Trackbar row in the
    // template and be built as a QSlider.
    QSlider& Slider() { return *qobject_cast<QSlider*>(dialog.Control(kSlider)); }

    // Rebuilds the style option from the slider's present state and asks the style where it puts
    // the handle. The point is in the slider's own coordinates, as QTest's mouse calls expect, and
    // holds only until the range, position or size changes, so take it after setting those.
    QPoint HandleCentre() {
        QStyleOptionSlider option;
        option.initFrom(&Slider());
        option.orientation = Slider().orientation();
        option.minimum = Slider().minimum();
        option.maximum = Slider().maximum();
        option.sliderPosition = Slider().sliderPosition();
        option.sliderValue = Slider().value();
        option.tickPosition = Slider().tickPosition();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return Slider()
            .style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &Slider())
            .center();
    }

    RecordingDialog dialog{kSampleTemplate};
};

TEST_F(Routing, ClicksReachTheTableAndProgramChangesDoNot) {
    QTest::mouseClick(dialog.Control(kPress), Qt::LeftButton);
    QTest::mouseClick(dialog.Control(kTick), Qt::LeftButton);
    // A disabled widget gets no click, so this one must leave no third event in the list.
    QTest::mouseClick(dialog.Control(kDisabledButton), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsChecked(kTick));  // the box is checked by the time its handler runs

    // The click left the box checked, so clearing and setting it are both real changes of state,
    // and neither may be recorded.
    dialog.SetChecked(kTick, false);
    dialog.SetChecked(kTick, true);
    dialog.SetText(kPress, "Close");

    EXPECT_EQ(dialog.events, (std::vector<RoutedEvent>{{kPress, panel_core::ControlEvent::Clicked, -1},
                                                       {kTick, panel_core::ControlEvent::Clicked, -1}}));
}

TEST_F(Routing, ListChangesByKeyboardReachTheTableAndProgramChangesDoNot) {
    dialog.SelectIndex(kDropList, 0);
    // Going from 0 to 2 is a change whatever was selected at first, so the empty list below is a
    // real result. It also leaves the box at 2 for the key press.
    dialog.SelectIndex(kDropList, 2);
    dialog.ResetList(kEditable);
    dialog.AddItem(kEditable, "COM1");
    dialog.SelectIndex(kEditable, 0);
    EXPECT_TRUE(dialog.events.empty());

    // Down moves the selection from index 2 to 3, the last of the four entries, and gives exactly
    // one event.
    QTest::keyClick(dialog.Control(kDropList), Qt::Key_Down);
    EXPECT_EQ(dialog.SelectedIndex(kDropList), 3);
    EXPECT_EQ(dialog.events, (std::vector<RoutedEvent>{{kDropList, panel_core::ControlEvent::SelChange, -1}}));
}

TEST_F(Routing, ListPickedFromItsPopupReachesTheTable) {
    auto* box = qobject_cast<QComboBox*>(dialog.Control(kDropList));
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The popup is a window of its own, apart from the dialog, and has to be exposed before it can
    // be clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The item's rectangle is in viewport coordinates, which is why the click goes to the viewport
    // and not to the list itself.
    const QRect item = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(dialog.SelectedIndex(kDropList), 2);
    EXPECT_EQ(dialog.events, (std::vector<RoutedEvent>{{kDropList, panel_core::ControlEvent::SelChange, -1}}));
}

TEST_F(Routing, TrackbarKeysScrollWithTheNewPositionInPlace) {
    dialog.SetTrackbarRange(kSlider, 0, 100);
    dialog.SetTrackbarPos(kSlider, 40);
    QTest::keyClick(&Slider(), Qt::Key_Right);
    // PageUp raises the value by the page step, here 20: 40 becomes 41 with Right, then 61.
    QTest::keyClick(&Slider(), Qt::Key_PageUp);
    QTest::keyClick(&Slider(), Qt::Key_End);
    QTest::keyClick(&Slider(), Qt::Key_Right);  // already at the end: still the user's scroll
    // Moves the slider from 100 to 3, a real change, yet no fifth event may follow.
    dialog.SetTrackbarPos(kSlider, 3);
    EXPECT_EQ(dialog.events, (std::vector<RoutedEvent>{{kSlider, panel_core::ControlEvent::Scroll, 41},
                                                       {kSlider, panel_core::ControlEvent::Scroll, 61},
                                                       {kSlider, panel_core::ControlEvent::Scroll, 100},
                                                       {kSlider, panel_core::ControlEvent::Scroll, 100}}));
}

TEST_F(Routing, TrackbarDragScrollsAsItMovesAndOnceMoreWhenReleased) {
    dialog.SetTrackbarRange(kSlider, 0, 100);
    dialog.SetTrackbarPos(kSlider, 0);
    // Taken at position 0, where the handle is at the low end, so the offsets to the right below
    // raise the value.
    const QPoint start = HandleCentre();
    QTest::mousePress(&Slider(), Qt::LeftButton, {}, start);
    QTest::mouseMove(&Slider(), start + QPoint(Slider().width() / 4, 0));
    QTest::mouseMove(&Slider(), start + QPoint(Slider().width() / 2, 0));
    // Releases at the point of the last move, so the position does not change between the last two
    // events.
    QTest::mouseRelease(&Slider(), Qt::LeftButton, {}, start + QPoint(Slider().width() / 2, 0));

    // Two moves and the release make three events at least. This must be an assertion that stops
    // the test, because the size minus 2 below would wrap round on a shorter list.
    ASSERT_GE(dialog.events.size(), 3u);
    const int final = dialog.TrackbarPos(kSlider);
    EXPECT_GT(final, 0);
    for (const RoutedEvent& event : dialog.events) {
        EXPECT_EQ(event.id, kSlider);
        EXPECT_EQ(event.event, panel_core::ControlEvent::Scroll);
    }
    // Each move is seen at its own position, and the release repeats the final one.
    EXPECT_LT(dialog.events.front().trackbarPos, final);
    EXPECT_EQ(dialog.events[dialog.events.size() - 2].trackbarPos, final);
    EXPECT_EQ(dialog.events.back().trackbarPos, final);
}

}  // namespace
}  // namespace fancfg::platform::testing
