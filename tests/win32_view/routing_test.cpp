// What the user does to a control reaches the host as (id, event), in the window system's own
// notifications.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <dbt.h>
#include <gtest/gtest.h>

#include <vector>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"

namespace fancfg::win32_view::test {
namespace {

namespace id = panel::id;
using panel_core::ControlEvent;

// WM_COMMAND carries the control's id in the low word, the notification code in the high word and
// the control's window in lParam. SendMessageW returns only once the panel has handled it, so the
// events can be checked at once, without a message loop.
void Notify(const RecordingPanel& panel, int control, int code) {
    ::SendMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(control, code),
                   reinterpret_cast<LPARAM>(panel.Control(control)));
}

// WM_HSCROLL has the scroll code in the low word and no control id at all; only the window handle
// in lParam tells the panel which control moved.
void Scroll(const RecordingPanel& panel, int control, int code) {
    ::SendMessageW(panel.Window(), WM_HSCROLL, MAKEWPARAM(code, 0),
                   reinterpret_cast<LPARAM>(panel.Control(control)));
}

TEST(RoutingTest, ButtonsAndCheckBoxesReportAClick) {
    RecordingPanel panel;
    Notify(panel, id::kOpen, BN_CLICKED);
    Notify(panel, id::kVerifyCanInput, BN_CLICKED);
    Notify(panel, id::kPwmInputInverted, BN_CLICKED);
    const std::vector<RecordedEvent> expected{{id::kOpen, ControlEvent::Clicked},
                                              {id::kVerifyCanInput, ControlEvent::Clicked},
                                              {id::kPwmInputInverted, ControlEvent::Clicked}};
    EXPECT_EQ(panel.events, expected);
}

// BM_CLICK makes the button send its own BN_CLICKED to the panel, so this covers the path that the
// hand-made notifications skip.
TEST(RoutingTest, AButtonClickedByTheWindowSystemReachesTheHostOnce) {
    RecordingPanel panel;
    panel.EnableControl(id::kAuxRelayOn, true);
    ::SendMessageW(panel.Control(id::kAuxRelayOn), BM_CLICK, 0, 0);
    EXPECT_EQ(panel.events, (std::vector<RecordedEvent>{{id::kAuxRelayOn, ControlEvent::Clicked}}));
}

TEST(RoutingTest, AListPickedOnTheClosedBoxOrFromItsDroppedPartIsOneChange) {
    RecordingPanel panel;
    // Without a CBN_DROPDOWN before it, the box is closed and the change counts at once.
    Notify(panel, id::kCanInput, CBN_SELCHANGE);
    // From the dropped-down part: the moves over the items are no choice; taking one is.
    Notify(panel, id::kStartRunTime, CBN_DROPDOWN);
    // Between CBN_DROPDOWN and CBN_CLOSEUP a change is held back: the two moves here give nothing
    // by themselves, and the CBN_SELENDOK makes them a single SelChange.
    Notify(panel, id::kStartRunTime, CBN_SELCHANGE);
    Notify(panel, id::kStartRunTime, CBN_SELCHANGE);
    Notify(panel, id::kStartRunTime, CBN_SELENDOK);
    Notify(panel, id::kStartRunTime, CBN_CLOSEUP);
    // Dropped and closed again without a choice.
    Notify(panel, id::kPort, CBN_DROPDOWN);
    // The same kind of move ends in CBN_SELENDCANCEL, so the port box must be missing from the
    // expected events.
    Notify(panel, id::kPort, CBN_SELCHANGE);
    Notify(panel, id::kPort, CBN_SELENDCANCEL);
    Notify(panel, id::kPort, CBN_CLOSEUP);
    const std::vector<RecordedEvent> expected{{id::kCanInput, ControlEvent::SelChange},
                                              {id::kStartRunTime, ControlEvent::SelChange}};
    EXPECT_EQ(panel.events, expected);
}

// Of the six codes sent, the two TB_ENDTRACK are dropped, which leaves four events: the line step,
// the two drag moves and the final TB_THUMBPOSITION.
TEST(RoutingTest, TheTrackbarReportsEachMoveAndTheEndOfADragButNotTheEndOfEachMove) {
    RecordingPanel panel;
    Scroll(panel, id::kMotorSpeed, TB_LINEDOWN);
    Scroll(panel, id::kMotorSpeed, TB_ENDTRACK);
    Scroll(panel, id::kMotorSpeed, TB_THUMBTRACK);
    Scroll(panel, id::kMotorSpeed, TB_THUMBTRACK);
    Scroll(panel, id::kMotorSpeed, TB_THUMBPOSITION);
    Scroll(panel, id::kMotorSpeed, TB_ENDTRACK);
    EXPECT_EQ(panel.events.size(), 4U);
    for (const RecordedEvent& event : panel.events) {
        EXPECT_EQ(event, (RecordedEvent{id::kMotorSpeed, ControlEvent::Scroll}));
    }
}

TEST(RoutingTest, TheTrackbarsOwnKeysMoveItAndReportTheNewPosition) {
    RecordingPanel panel;
    panel.EnableControl(id::kMotorSpeed, true);
    const HWND trackbar = panel.Control(id::kMotorSpeed);
    ::SendMessageW(trackbar, WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(trackbar, WM_KEYUP, VK_END, 0);
    // Only the first event is checked, since the test does not fix how many notifications one key
    // press produces.
    ASSERT_FALSE(panel.events.empty());
    EXPECT_EQ(panel.events.front(), (RecordedEvent{id::kMotorSpeed, ControlEvent::Scroll}));
    // The End key takes the trackbar to the top of its range, which is 100 for the panel as
    // created here.
    EXPECT_EQ(panel.TrackbarPos(id::kMotorSpeed), 100);
}

TEST(RoutingTest, ControlsWithoutAnIdAndOtherNotificationsReportNothing) {
    RecordingPanel panel;
    Notify(panel, id::kOpen, BN_SETFOCUS);
    // Typing in the port's edit field is no event for OnControlEvent; the port box has its own
    // watch on the text.
    Notify(panel, id::kPort, CBN_EDITCHANGE);
    // A group box (row 14) has no id: nobody can route it.
    ::SendMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(0xFFFF, BN_CLICKED),
                   reinterpret_cast<LPARAM>(panel.ControlAt(14)));
    EXPECT_TRUE(panel.events.empty());
}

// Four messages are sent and two are counted, the arrival and the removal of a port. The volume
// and the general DBT_DEVNODES_CHANGED, which comes with no device structure, must add nothing.
TEST(RoutingTest, APortThatComesOrGoesIsNewsForThePortListOtherDevicesAreNot) {
    RecordingPanel panel;
    // The structure starts zeroed, so the port's name is empty; the device type is what sets this
    // message apart from the volume's below.
    DEV_BROADCAST_PORT_W port{};
    port.dbcp_size = sizeof port;
    port.dbcp_devicetype = DBT_DEVTYP_PORT;
    ::SendMessageW(panel.Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                   reinterpret_cast<LPARAM>(&port));
    ::SendMessageW(panel.Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                   reinterpret_cast<LPARAM>(&port));
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    ::SendMessageW(panel.Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                   reinterpret_cast<LPARAM>(&volume));
    ::SendMessageW(panel.Window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    EXPECT_EQ(panel.portNews, 2);
}

// One change of each kind, a selection, a check mark, a trackbar position and a text, is made
// through the panel's own methods. A host that answers events by updating controls would otherwise
// be called again by its own updates.
TEST(RoutingTest, AProgramsChangesAreNeverReported) {
    RecordingPanel panel;
    panel.SelectIndex(id::kCanInput, 1);
    panel.SetChecked(id::kUseSensor, true);
    panel.SetTrackbarPos(id::kMotorSpeed, 50);
    panel.SetText(id::kPort, "COM9");
    EXPECT_TRUE(panel.events.empty());
}

}  // namespace
}  // namespace fancfg::win32_view::test
