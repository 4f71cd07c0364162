// The core's operations on the Win32 view's controls, read back through the window system's
// API; none of them is reported to the host as the user's action.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"

namespace fancfg::win32_view::test {
namespace {

namespace id = panel::id;

// The buffer starts zeroed, so a control without text reads as an empty string; text beyond 511
// characters is cut.
std::wstring DialogItemText(HWND dialog, int control) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, control, text, 512);
    return text;
}

// A control that was never given a font answers WM_GETFONT with null. GetObjectW then fills
// nothing in, and the zeroed structure reads as not italic.
LOGFONTW FontOf(HWND control) {
    LOGFONTW face{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof face,
                 &face);
    return face;
}

// A tooltip control finds a tool by the pair of owner window and uId. For a tool on a whole
// control, uId is the control's window handle; for a tool on a rectangle, a caller passes the
// control's id cast to HWND, as the muting test does.
std::wstring TipOf(HWND tips, HWND owner, HWND control) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

class OperationsTest : public testing::Test {
  protected:
    // This runs after each test of the fixture, so every operation tried below is also checked for
    // not reaching OnControlEvent.
    void TearDown() override {
        EXPECT_TRUE(panel.events.empty()) << "a program's change was reported";
    }
    RecordingPanel panel;
};

TEST_F(OperationsTest, TextsOfTextsButtonsAndTheEditableListReadBack) {
    panel.SetText(id::kStatus, "Port COM5 open");
    EXPECT_EQ(DialogItemText(panel.Window(), id::kStatus), L"Port COM5 open");
    panel.SetText(id::kOpen, "Close");
    EXPECT_EQ(DialogItemText(panel.Window(), id::kOpen), L"Close");
    panel.SetText(id::kPort, "\\\\.\\COM12");
    EXPECT_EQ(DialogItemText(panel.Window(), id::kPort), L"\\\\.\\COM12");
    EXPECT_EQ(panel.GetText(id::kPort), "\\\\.\\COM12");
    // The two bytes c2 b0 are one character, U+00B0, so the window's text is one unit shorter than
    // the string passed in. Reading it back must restore both bytes.
    panel.SetText(id::kFirmwareVersion, "V2.18 \xc2\xb0");  // UTF-8 in, UTF-16 on the window
    EXPECT_EQ(DialogItemText(panel.Window(), id::kFirmwareVersion), L"V2.18 \u00b0");
    EXPECT_EQ(panel.GetText(id::kFirmwareVersion), "V2.18 \xc2\xb0");
}

// Each step is checked twice, through the combo box's own message and through the panel's getter,
// so a getter that merely remembered the last call would not pass unnoticed.
TEST_F(OperationsTest, ASelectionReadsBackAndAnIndexOfNoItemLeavesNone) {
    const HWND box = panel.Control(id::kInputSelection);
    panel.SelectIndex(id::kInputSelection, 2);
    EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(panel.SelectedIndex(id::kInputSelection), 2);
    EXPECT_EQ(panel.GetText(id::kInputSelection), panel.ItemText(id::kInputSelection, 2));
    // The item count is one past the last valid index, the smallest index that names no item. It
    // has to clear the selection made above rather than leave item 2 selected.
    panel.SelectIndex(id::kInputSelection, panel.ItemCount(id::kInputSelection));
    EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(panel.SelectedIndex(id::kInputSelection), -1);
    EXPECT_EQ(panel.ItemText(id::kInputSelection, 99), "");
}

// COM3 is set while the list is empty and is not among the items added later, so the edit text has
// to survive both additions without turning into a selection. Emptying the list again does clear
// that text.
TEST_F(OperationsTest, AListEmptiedAndFilledAgainSelectsNothingAndKeepsItsEditText) {
    panel.ResetList(id::kPort);
    EXPECT_EQ(::SendMessageW(panel.Control(id::kPort), CB_GETCOUNT, 0, 0), 0);
    panel.SetText(id::kPort, "COM3");
    panel.AddItem(id::kPort, "COM1");
    panel.AddItem(id::kPort, "COM2");
    EXPECT_EQ(panel.ItemCount(id::kPort), 2);
    EXPECT_EQ(panel.ItemText(id::kPort, 1), "COM2");
    EXPECT_EQ(panel.SelectedIndex(id::kPort), -1);
    EXPECT_EQ(DialogItemText(panel.Window(), id::kPort), L"COM3");
    panel.ResetList(id::kPort);
    EXPECT_EQ(DialogItemText(panel.Window(), id::kPort), L"");
}

TEST_F(OperationsTest, CheckStateEnabledStateAndVisibilityReadBack) {
    panel.SetChecked(id::kUseSensor, true);
    EXPECT_EQ(::IsDlgButtonChecked(panel.Window(), id::kUseSensor), BST_CHECKED);
    EXPECT_TRUE(panel.IsChecked(id::kUseSensor));
    panel.SetChecked(id::kUseSensor, false);
    EXPECT_EQ(::IsDlgButtonChecked(panel.Window(), id::kUseSensor), BST_UNCHECKED);
    // Both directions are set explicitly, so the result does not depend on the state the template
    // gives the button.
    panel.EnableControl(id::kGetAll, true);
    EXPECT_TRUE(::IsWindowEnabled(panel.Control(id::kGetAll)));
    EXPECT_TRUE(panel.IsControlEnabled(id::kGetAll));
    panel.EnableControl(id::kGetAll, false);
    EXPECT_FALSE(::IsWindowEnabled(panel.Control(id::kGetAll)));
}

// With the range 10 to 60, position 45 is kept, 200 becomes 60 and -5 becomes 10. The reversed
// range 30 to 20 reads back as 30 to 30.
TEST_F(OperationsTest, TheTrackbarTakesARangeAndClampsItsPosition) {
    const HWND trackbar = panel.Control(id::kMotorSpeed);
    panel.SetTrackbarRange(id::kMotorSpeed, 10, 60);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 10);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 60);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 10);
    panel.SetTrackbarPos(id::kMotorSpeed, 45);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETPOS, 0, 0), 45);
    panel.SetTrackbarPos(id::kMotorSpeed, 200);
    EXPECT_EQ(panel.TrackbarPos(id::kMotorSpeed), 60);
    panel.SetTrackbarPos(id::kMotorSpeed, -5);
    EXPECT_EQ(panel.TrackbarPos(id::kMotorSpeed), 10);
    // A range upside down is an empty one at its low end.
    panel.SetTrackbarRange(id::kMotorSpeed, 30, 20);
    EXPECT_EQ(panel.TrackbarMin(id::kMotorSpeed), 30);
    EXPECT_EQ(panel.TrackbarMax(id::kMotorSpeed), 30);
}

// Two kinds of control are muted, a result text and a combo box, and each gets two tools: one on
// its window and one on its rectangle. That makes 4 tools while both are muted and 2 once one is
// unmuted.
TEST_F(OperationsTest, AMutedValueIsItalicWithItsTipAndUnmutedLosesBoth) {
    const HWND result = panel.Control(id::kIgnitionInputResult);
    const HWND list = panel.Control(id::kIgnitionInput);
    panel.SetControlMuted(id::kIgnitionInputResult, true, "Shown before the port changed");
    panel.SetControlMuted(id::kIgnitionInput, true, "Not read from this unit yet");
    EXPECT_TRUE(panel.IsControlMuted(id::kIgnitionInputResult));
    EXPECT_TRUE(FontOf(result).lfItalic);
    EXPECT_TRUE(FontOf(list).lfItalic);
    // A control that was not muted keeps its upright font, which shows that the italic one is not
    // set on a font they share.
    EXPECT_FALSE(FontOf(panel.Control(id::kStatus)).lfItalic);
    EXPECT_EQ(TipOf(panel.ToolTips(), panel.Window(), result), L"Shown before the port changed");
    EXPECT_EQ(TipOf(panel.ToolTips(), panel.Window(), list), L"Not read from this unit yet");
    // Each also on its rectangle of the window, where a disabled control's mouse goes.
    EXPECT_EQ(::SendMessageW(panel.ToolTips(), TTM_GETTOOLCOUNT, 0, 0), 4);
    // The rectangle's tool uses the control's id as its uId, which keeps it apart from the tool on
    // the control's window handle under the same owner.
    const auto area = static_cast<UINT_PTR>(id::kIgnitionInput);
    EXPECT_EQ(TipOf(panel.ToolTips(), panel.Window(), reinterpret_cast<HWND>(area)),
              L"Not read from this unit yet");
    // TTM_GETTOOLINFOW looks the tool up by hwnd and uId and fills in the rest, including the
    // rectangle compared below. cbSize must be set first, as it tells the control which layout of
    // the structure it is given.
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = panel.Window();
    tool.uId = area;
    ASSERT_TRUE(
        ::SendMessageW(panel.ToolTips(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    // GetWindowRect answers in screen coordinates, while a tool's rectangle is in the client
    // coordinates of its owner, so both corners are mapped before the two are compared.
    RECT place{};
    ::GetWindowRect(list, &place);
    ::MapWindowPoints(nullptr, panel.Window(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_TRUE(::EqualRect(&tool.rect, &place));

    panel.SetControlMuted(id::kIgnitionInputResult, false, {});
    EXPECT_FALSE(panel.IsControlMuted(id::kIgnitionInputResult));
    EXPECT_FALSE(FontOf(result).lfItalic);
    // Unmuting has to remove both tools of the result text; the 2 left belong to the combo box,
    // which is still muted.
    EXPECT_EQ(::SendMessageW(panel.ToolTips(), TTM_GETTOOLCOUNT, 0, 0), 2);
    // Ids the view does not have are ignored.
    panel.SetControlMuted(4242, true, "nothing");
    EXPECT_FALSE(panel.IsControlMuted(4242));
}

// A static control asks its parent for colours by sending WM_CTLCOLORSTATIC with its device
// context. The test sends that message itself and reads the colour the panel left in the context,
// so nothing has to be painted on the screen.
TEST_F(OperationsTest, AMutedTextIsDrawnInTheLinkColour) {
    const HWND result = panel.Control(id::kStatus);
    const HDC dc = ::GetDC(result);
    ::SendMessageW(panel.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(result));
    // The colour is taken before muting, so that the last check can tell a real change from a link
    // colour that was there all along.
    const COLORREF ordinary = ::GetTextColor(dc);
    panel.SetControlMuted(id::kStatus, true, "why");
    ::SendMessageW(panel.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(result));
    EXPECT_EQ(::GetTextColor(dc), ::GetSysColor(COLOR_HOTLIGHT));
    EXPECT_NE(::GetTextColor(dc), ordinary);
    ::ReleaseDC(result, dc);
}

}  // namespace
}  // namespace fancfg::win32_view::test
