// The core's port box over the Win32 view's editable combo box: items with tips after the fixed
// COM names, what the technician sees kept through a new reading, and every change of its text
// told. Read back through the combo box's own messages.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"
#include "win32_view/port_box.h"

namespace fancfg::win32_view::test {
namespace {

namespace id = panel::id;

HWND EditOf(HWND box) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ::GetComboBoxInfo(box, &parts);
    return parts.hwndItem;
}

void Type(HWND edit, std::wstring_view text) {
    for (const wchar_t c : text) {
        ::SendMessageW(edit, WM_CHAR, c, 1);
    }
}

std::wstring ToolText(HWND tips, HWND owner, HWND tool) {
    std::array<wchar_t, 512> text{};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text.data();
    ::SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&info));
    return text.data();
}

class PortBoxTest : public ::testing::Test {
  protected:
    PortBoxTest() {
        // The fixed COM names, as the panel puts them in first.
        for (const char* name : {"COM1", "COM2", "COM3"}) {
            panel.AddItem(id::kPort, name);
        }
    }

    RecordingPanel panel;
    Win32PortBox box{panel, id::kPort};
    const int fixed = 3;
    const std::array<panel_core::PortBoxItem, 2> devices{
        {{"/dev/ttyUSB0", "USB serial adapter"}, {"COM31", "Bluetooth link"}}};
};

TEST_F(PortBoxTest, DevicesFollowTheFixedNamesWithTheirTips) {
    box.ReplaceItemsFrom(fixed, devices);
    ASSERT_EQ(box.ItemCount(), fixed + 2);
    EXPECT_EQ(box.ItemText(fixed), "/dev/ttyUSB0");
    EXPECT_EQ(box.ItemTip(fixed + 1), "Bluetooth link");
    EXPECT_EQ(box.ItemTip(0), "");
    box.SetItemTip(0, "the first COM port");
    EXPECT_EQ(box.ItemTip(0), "the first COM port");

    // A reading without a device takes it away, and its tip with it.
    box.ReplaceItemsFrom(fixed, std::span(devices).first(1));
    EXPECT_EQ(box.ItemCount(), fixed + 1);
    EXPECT_EQ(box.ItemTip(fixed + 1), "");

    box.SetTip("Pick or type the port");
    EXPECT_EQ(box.Tip(), "Pick or type the port");
    EXPECT_EQ(ToolText(box.TipWindow(), panel.Window(), panel.Control(id::kPort)),
              L"Pick or type the port");
}

TEST_F(PortBoxTest, TypedTextAndItsCursorStayThroughANewReadingWhichIsNoChangeOfTheText) {
    int changes = 0;
    box.WatchText([&] { ++changes; });
    const HWND edit = EditOf(panel.Control(id::kPort));
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(edit, L" socket://unit:4001 ");
    EXPECT_GT(changes, 0) << "typing is a change of the text";
    EXPECT_EQ(box.Text(), "socket://unit:4001");
    ::SendMessageW(edit, EM_SETSEL, 3, 3);

    changes = 0;
    box.ReplaceItemsFrom(fixed, devices);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.Text(), "socket://unit:4001");
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3U);
    EXPECT_EQ(end, 3U);
}

TEST_F(PortBoxTest, APickedDeviceStaysPickedByItsNameAndThePickIsAChange) {
    box.ReplaceItemsFrom(fixed, devices);
    int changes = 0;
    box.WatchText([&] { ++changes; });
    ::SendMessageW(panel.Control(id::kPort), CB_SETCURSEL, static_cast<WPARAM>(fixed + 1), 0);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(box.Text(), "COM31");

    // The same devices in another order: the pick follows its name.
    const std::array<panel_core::PortBoxItem, 2> reordered{{devices[1], devices[0]}};
    box.ReplaceItemsFrom(fixed, reordered);
    EXPECT_EQ(::SendMessageW(panel.Control(id::kPort), CB_GETCURSEL, 0, 0), fixed);
    EXPECT_EQ(box.Text(), "COM31");

    // The device gone: the box still shows its name, as the technician left it.
    box.ReplaceItemsFrom(fixed, std::span(devices).first(1));
    EXPECT_EQ(box.Text(), "COM31");
}

}  // namespace
}  // namespace fancfg::win32_view::test
