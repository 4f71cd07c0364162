// The Win32 view's window against the core's table: every control with its id, class, style,
// place, caption and initial state, the layers of the z-order and the tab order.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "panel_core/application_title.h"
#include "panel_core/control_ids.h"
#include "panel_core/dialog_template.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"
#include "win32_view/dialog_template_builder.h"

namespace fancfg::win32_view::test {
namespace {

using panel_core::ControlKind;

// Window class names ignore case and GetClassNameW may give "ComboBox" or "Button", so names are
// lowered before they are compared with ExpectedClass.
std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// Where a control lies in its dialog's client area.
RECT ClientRectOf(HWND control) {
    // GetWindowRect answers in screen coordinates. The rectangle is then mapped as two points, its
    // top left and bottom right corners, from the screen (null) to the parent's client area.
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Both kinds are combo boxes, whose closed height and shown text do not come straight from the
// table as they do for other controls.
bool IsList(ControlKind kind) {
    return kind == ControlKind::EditableDropDown || kind == ControlKind::DropDownList;
}

// Pictures, texts and frames take no keys, so Tab must pass them by.
bool IsTabStop(ControlKind kind) {
    return IsList(kind) || kind == ControlKind::PushButton || kind == ControlKind::AutoCheckBox ||
           kind == ControlKind::Trackbar;
}

// Spelled in lower case to match what Lower returns; the picture and the text kinds all fall to
// the static class.
const wchar_t* ExpectedClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::EditableDropDown:
        case ControlKind::DropDownList:
            return L"combobox";
        case ControlKind::PushButton:
        case ControlKind::AutoCheckBox:
        case ControlKind::GroupBox:
            return L"button";
        case ControlKind::Trackbar:
            return L"msctls_trackbar32";
        default:
            return L"static";
    }
}

// The style bits that tell the kinds of a class apart.
struct KindStyle {
    // The bits to look at; the rest of the style is ignored.
    LONG mask;
    // What those bits must be, with every masked bit not named here being clear.
    LONG value;
};
// The caller compares `style & mask` with `value`. The whole type field has to be masked, since
// its values are numbers and not separate flags: CBS_DROPDOWNLIST (3) contains the bit of
// CBS_DROPDOWN (2), so testing that bit alone would take one kind of list for the other.
KindStyle ExpectedStyle(const panel_core::ControlSpec& control) {
    switch (control.kind) {
        case ControlKind::Picture:
            return {SS_TYPEMASK, SS_OWNERDRAW};
        case ControlKind::EditableDropDown:
            return {CBS_DROPDOWN | CBS_DROPDOWNLIST | CBS_SIMPLE, CBS_DROPDOWN};
        case ControlKind::DropDownList:
            return {CBS_DROPDOWN | CBS_DROPDOWNLIST | CBS_SIMPLE, CBS_DROPDOWNLIST};
        case ControlKind::PushButton:
            return {BS_TYPEMASK, BS_PUSHBUTTON};
        case ControlKind::AutoCheckBox:
            return {BS_TYPEMASK, BS_AUTOCHECKBOX};
        case ControlKind::Trackbar:
            // TBS_VERT is in the mask but not in the value, which makes a vertical trackbar fail.
            return {TBS_BOTH | TBS_VERT | TBS_AUTOTICKS, TBS_BOTH | TBS_AUTOTICKS};
        // Heights are in eighths of the font's height, so 16 units are two lines, or 26 pixels at
        // a base of 13. A text 8 units high stays on one line.
        case ControlKind::TextLeft:
            // Wrapping only where the rectangle has room for two lines of the font.
            return {SS_TYPEMASK, control.cy >= 16 ? SS_LEFT : SS_LEFTNOWORDWRAP};
        case ControlKind::TextLeftNoWrap:
            return {SS_TYPEMASK, SS_LEFTNOWORDWRAP};
        case ControlKind::TextCentredBordered:
            // The sunken edge lies outside SS_TYPEMASK, so it is added to the mask to be checked
            // too.
            return {SS_TYPEMASK | SS_SUNKEN, SS_CENTER | SS_SUNKEN};
        case ControlKind::GroupBox:
            return {BS_TYPEMASK, BS_GROUPBOX};
    }
    return {0, 0};
}

// GoogleTest builds a new fixture for each test, so a test may resize its panel without disturbing
// the next one. The table is the expectation, the panel's real windows are what is measured.
class TemplateTest : public testing::Test {
  protected:
    RecordingPanel panel;
    const panel_core::DialogSpec& table = panel_core::PanelTemplate();
};

TEST_F(TemplateTest, TheWindowHasTheApplicationsTitleAndTheTemplatesSizeInTheClassicUnits) {
    EXPECT_EQ(TextOf(panel.Window()), win32::Widen(panel_core::kApplicationTitle));
    // "MS Shell Dlg" 8 at 96 dots per inch: the units the template was drawn in.
    EXPECT_EQ(panel.BaseUnits().cx, 6);
    EXPECT_EQ(panel.BaseUnits().cy, 13);
    RECT client{};
    ::GetClientRect(panel.Window(), &client);
    // Widths are in quarters of the base width and heights in eighths of the base height. MulDiv
    // rounds to the nearest pixel: 489 units high are 489 * 13 / 8 = 794.6, so 795, where plain
    // integer division would give 794.
    EXPECT_EQ(client.right, ::MulDiv(table.cx, panel.BaseUnits().cx, 4));
    EXPECT_EQ(client.bottom, ::MulDiv(table.cy, panel.BaseUnits().cy, 8));
    EXPECT_EQ(::GetScrollPos(panel.Window(), SB_VERT), 0);
    // At its full size the window needs no scrolling, so neither bar may be in its style.
    EXPECT_EQ(::GetWindowLongW(panel.Window(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

TEST_F(TemplateTest, EveryControlHasItsIdClassStyleAndPlace) {
    // The loop relies on rows and controls matching one to one, so a wrong count ends the test
    // here.
    ASSERT_EQ(table.controls.size(), panel_core::kPanelControlCount);
    const SIZE base = panel.BaseUnits();
    for (std::size_t row = 0; row < table.controls.size(); ++row) {
        const panel_core::ControlSpec& control = table.controls[row];
        // Adds the row to every failure message from inside the loop, which would otherwise not
        // tell which control it concerns.
        SCOPED_TRACE("row " + std::to_string(row) + " id " + std::to_string(control.id) + " " +
                     std::string(control.member));
        const HWND window = panel.ControlAt(row);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(::GetParent(window), panel.Window());
        EXPECT_EQ(::GetDlgCtrlID(window), control.id);
        // Controls without an id share kNoId, so only a real id can be expected to lead back to
        // one window.
        if (control.id != panel_core::kNoId) {
            EXPECT_EQ(::GetDlgItem(panel.Window(), control.id), window);
            EXPECT_EQ(panel.Control(control.id), window);
        }
        EXPECT_EQ(Lower(ClassOf(window)), ExpectedClass(control.kind));
        const LONG style = ::GetWindowLongW(window, GWL_STYLE);
        const KindStyle kind = ExpectedStyle(control);
        EXPECT_EQ(style & kind.mask, kind.value);
        // Plain texts never hide the letters of a text they overlap.
        EXPECT_EQ(
            (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0,
            control.kind == ControlKind::TextLeft || control.kind == ControlKind::TextLeftNoWrap);
        // Controls may overlap, and this bit keeps one from painting over a sibling that lies
        // above it.
        EXPECT_NE(style & WS_CLIPSIBLINGS, 0);
        // Read from the style bit because IsWindowVisible also answers false for each child of a
        // hidden window.
        EXPECT_EQ((style & WS_VISIBLE) != 0, control.visible);
        EXPECT_EQ(::IsWindowEnabled(window) != FALSE, control.enabled);
        EXPECT_EQ((style & WS_TABSTOP) != 0, IsTabStop(control.kind));

        const RECT rect = ClientRectOf(window);
        EXPECT_EQ(rect.left, ::MulDiv(control.x, base.cx, 4));
        EXPECT_EQ(rect.top, ::MulDiv(control.y, base.cy, 8));
        EXPECT_EQ(rect.right - rect.left, ::MulDiv(control.cx, base.cx, 4));
        if (!IsList(control.kind)) {
            // A list's height in the template is its dropped-down one; the closed box is as
            // high as the font makes it.
            EXPECT_EQ(rect.bottom - rect.top, ::MulDiv(control.cy, base.cy, 8));
        }
    }
}

TEST_F(TemplateTest, EveryControlShowsItsCaptionOrItsItemsWithNoneSelected) {
    for (std::size_t row = 0; row < table.controls.size(); ++row) {
        const panel_core::ControlSpec& control = table.controls[row];
        SCOPED_TRACE("row " + std::to_string(row) + " " + std::string(control.caption));
        const HWND window = panel.ControlAt(row);
        if (IsList(control.kind)) {
            // Stops on a wrong count, so that the indexes below all name an existing item.
            ASSERT_EQ(::SendMessageW(window, CB_GETCOUNT, 0, 0),
                      static_cast<LRESULT>(control.items.size()));
            for (std::size_t i = 0; i < control.items.size(); ++i) {
                // CB_GETLBTEXT is given no buffer size, so each item with its terminator has to
                // fit in these 256 characters.
                wchar_t item[256] = {};
                ::SendMessageW(window, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                EXPECT_EQ(std::wstring(item), win32::Widen(control.items[i]));
            }
            // CB_ERR is the answer for no selection; the box must then show no text either, in
            // both kinds of list.
            EXPECT_EQ(::SendMessageW(window, CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_EQ(TextOf(window), L"");
        } else if (control.kind != ControlKind::Trackbar && control.kind != ControlKind::Picture) {
            EXPECT_EQ(TextOf(window), win32::Widen(control.caption));
            // GetText finds its control by id, so only controls that have one can be read back
            // through the panel.
            if (control.id != panel_core::kNoId) {
                EXPECT_EQ(panel.GetText(control.id), control.caption);
            }
        }
    }
}

TEST_F(TemplateTest, TheTrackbarStartsAtNoughtOfAHundredWithATickEachFifth) {
    const HWND trackbar = panel.Control(panel::id::kMotorSpeed);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETPOS, 0, 0), 0);
    // A page step equals the distance between ticks. TBM_GETNUMTICS counts both ends along with
    // the four ticks between them, hence 6.
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 20);
    // Ticks at 20, 40, 60 and 80 between the ends.
    EXPECT_EQ(::SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 6);
}

TEST_F(TemplateTest, FramesLieLowestThenTextsThenTheRestAndTabFollowsTheTable) {
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the vector runs from
    // the top of the z-order down.
    std::vector<HWND> zOrder;
    for (HWND child = ::GetWindow(panel.Window(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        zOrder.push_back(child);
    }
    ASSERT_EQ(zOrder.size(), table.controls.size());
    // Gives the table's size, which is no valid row, for a window that is not in the table; the
    // assertion in the loop catches it.
    const auto rowOf = [&](HWND window) {
        for (std::size_t row = 0; row < table.controls.size(); ++row) {
            if (panel.ControlAt(row) == window) {
                return row;
            }
        }
        return table.controls.size();
    };
    // From the top down the layers never rise.
    Layer above = Layer::Control;
    std::vector<std::size_t> tabStops;
    for (const HWND window : zOrder) {
        const std::size_t row = rowOf(window);
        ASSERT_LT(row, table.controls.size());
        // Layers are compared as numbers, starting from Control: each window's layer may equal the
        // one above it or be lower, so a text above a button fails at the button.
        const Layer layer = LayerOf(table.controls[row].kind);
        EXPECT_LE(static_cast<int>(layer), static_cast<int>(above)) << "row " << row;
        above = layer;
        // Tab goes through the children in z-order from the top, so gathering the stops in this
        // order gives the order the user meets them in.
        if ((::GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) != 0) {
            tabStops.push_back(row);
        }
    }
    // The order above would also hold with no frame at all, so the lowest window is checked by
    // itself.
    EXPECT_EQ(LayerOf(table.controls[rowOf(zOrder.back())].kind), Layer::Frame);
    std::vector<std::size_t> tableOrder;
    for (std::size_t row = 0; row < table.controls.size(); ++row) {
        // Goes by kind alone, so controls that start disabled are counted as stops here as well.
        if (IsTabStop(table.controls[row].kind)) {
            tableOrder.push_back(row);
        }
    }
    EXPECT_EQ(tabStops, tableOrder);
    // Tab walks them in that order, past the ones switched off.
    HWND focus = ::GetNextDlgTabItem(panel.Window(), nullptr, FALSE);
    // Starting from null gives the first stop of the dialog, and each further call takes the
    // previous answer as its start.
    EXPECT_EQ(focus, panel.Control(panel::id::kPort));
    focus = ::GetNextDlgTabItem(panel.Window(), focus, FALSE);
    EXPECT_EQ(focus, panel.Control(panel::id::kOpen));
}

TEST_F(TemplateTest, AWiderWindowMovesAndStretchesTheControlsAsTheTableSays) {
    constexpr int kWider = 120;
    // Places are taken before the resize, as each check below is on the difference and not on the
    // place itself.
    std::vector<RECT> before;
    for (std::size_t row = 0; row < table.controls.size(); ++row) {
        before.push_back(ClientRectOf(panel.ControlAt(row)));
    }
    // SetWindowPos takes the outer size. The borders stay the same, so 120 pixels more outside are
    // 120 more in the client area. The window is told of its new size within the call, so the
    // places can be read right after it.
    RECT frame{};
    ::GetWindowRect(panel.Window(), &frame);
    ::SetWindowPos(panel.Window(), nullptr, 0, 0, frame.right - frame.left + kWider,
                   frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (std::size_t row = 0; row < table.controls.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const RECT now = ClientRectOf(panel.ControlAt(row));
        const int moved = now.left - before[row].left;
        const int widened = (now.right - now.left) - (before[row].right - before[row].left);
        // With 120 pixels more, a control at 500 that moves ends at 620 with its width unchanged;
        // one 300 wide that stretches keeps its left edge and becomes 420 wide.
        switch (table.controls[row].widening) {
            case panel_core::Widening::Moves:
                EXPECT_EQ(moved, kWider);
                EXPECT_EQ(widened, 0);
                break;
            case panel_core::Widening::Stretches:
                EXPECT_EQ(moved, 0);
                EXPECT_EQ(widened, kWider);
                break;
            case panel_core::Widening::Stays:
                EXPECT_EQ(moved, 0);
                EXPECT_EQ(widened, 0);
                break;
        }
        // Only the width changed, so no control may shift up or down, whatever its widening.
        EXPECT_EQ(now.top, before[row].top);
    }
    // Never narrower than the template where the screen has room for it.
    ::SetWindowPos(panel.Window(), nullptr, 0, 0, 200, 200,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    ::GetClientRect(panel.Window(), &client);
    // 200 pixels were asked for, yet the client area must keep the template's full width.
    EXPECT_EQ(client.right, ::MulDiv(table.cx, panel.BaseUnits().cx, 4));
}

TEST_F(TemplateTest, TheWindowCarriesTheApplicationsIcon) {
    // WM_GETICON answers 0 for a size the window has no icon set for, so both sizes are asked.
    EXPECT_NE(::SendMessageW(panel.Window(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(panel.Window(), WM_GETICON, ICON_SMALL, 0), 0);
    // A null module name means the running program, so the icon has to be among this test
    // program's own resources. With LR_SHARED the system keeps the icon, and there is nothing to
    // destroy here.
    EXPECT_NE(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, 0, 0,
                           LR_DEFAULTSIZE | LR_SHARED),
              nullptr);
}

TEST_F(TemplateTest, TheDialogFontIsTheShellsDialogFaceAtEightPoints) {
    // The font stays the dialog's, so it is only read here and not deleted.
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(panel.Window(), WM_GETFONT, 0, 0));
    LOGFONTW face{};
    ASSERT_NE(::GetObjectW(font, sizeof face, &face), 0);
    const HDC screen = ::GetDC(nullptr);
    // A point is 1/72 of an inch: 8 points at 96 dots per inch are 768 / 72 = 10.67, rounded to 11
    // pixels.
    const int pixels = ::MulDiv(kDialogPointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    // A negative lfHeight gives the height of the characters and a positive one that of the whole
    // cell, so the sign is dropped for the comparison.
    EXPECT_EQ(std::abs(face.lfHeight), pixels);
    EXPECT_FALSE(face.lfItalic);
}

}  // namespace
}  // namespace fancfg::win32_view::test
