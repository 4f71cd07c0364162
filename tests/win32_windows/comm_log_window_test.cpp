// The Communication Log window on Win32 as the technician meets it: a real window under Wine,
// read back through the ListView's and the controls' own messages.

#include "win32_windows/comm_log_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm_log/log_file.h"
#include "config_file/atomic_write.h"
#include "protocol/command_codes.h"
#include "protocol/command_frame.h"
#include "protocol/frame_formatter.h"
#include "tests/config_file/temp_dir.h"
#include "tests/win32_windows/gui_test_support.h"
#include "win32/wide_text.h"

namespace fancfg::win32_windows::testing {
namespace {

using comm_log::EntryKind;

// The enum's value is the control's id in the window, the number Control looks it up by.
int IdOf(CommLogControl control) {
    return static_cast<int>(control);
}

// The text as a Windows program finds it on the clipboard: each line ended by CR LF.
std::string AsPasted(const std::string& lines) {
    // The lines given must end in a bare LF, as LinesOf makes them; one already ended by CR LF
    // would come out with two CRs.
    std::string pasted;
    for (const char c : lines) {
        if (c == '\n') {
            pasted += '\r';
        }
        pasted += c;
    }
    return pasted;
}

class CommLogWindowTest : public ::testing::Test {
  protected:
    // The hand-off is made first because the window is constructed with it. The fixture makes both
    // anew for each test, so no row or filter is carried over.
    void SetUp() override {
        handOff.emplace();
        window.emplace(log, *handOff, files, prompts);
        window->Show();
        Pump();
    }
    // The reverse of SetUp: the window goes while the hand-off it was made with is still there.
    void TearDown() override {
        window.reset();
        handOff.reset();
    }

    HWND Get(CommLogControl control) const { return Control(window->Handle(), IdOf(control)); }
    HWND List() const { return Get(CommLogControl::Rows); }

    // Frames as the recorder words them: even entries Get All, odd ones the firmware query.
    void AddFrames(int count, const std::string& port = "COM1") {
        for (int i = 0; i < count; ++i) {
            // The log's last number decides, not i, so the two kinds go on alternating from one
            // call to the next. Tests that count rows under a filter rely on this.
            const bool even = log.LastNumber() % 2 == 0;
            const auto frame = protocol::CommandFrame::Short(
                1, even ? protocol::CMD_GET_ALL : protocol::CMD_GET_FIRMWARE_VERSION, 0);
            const auto words = protocol::FormatWrittenFrame(frame.bytes());
            log.Add(EntryKind::Written, port, words.hex, words.meaning);
        }
    }
    // Good only while no filter hides rows; otherwise the two counts stay apart until the wait
    // gives up. Once the log is full the count stands still at 100, so a test that overflows it
    // has to wait for the dropped text as well.
    bool ShowsAll() {
        return PumpUntil([&] { return RowCount(List()) == static_cast<int>(log.Size()); });
    }
    // The indexes are places in the log as it is now, not rows of a filtered list, and the lines
    // come in the order the indexes are given.
    std::string LinesOf(std::initializer_list<std::size_t> indexes) const {
        const auto entries = log.Entries();
        std::string text;
        for (const std::size_t i : indexes) {
            text += comm_log::FormatLine(*entries[i]) + "\n";
        }
        return text;
    }

    // Room for 100 entries, few enough for a test to overflow. The window is made with the log,
    // the hand-off, the files and the prompts, so all four stay declared above it and outlive it.
    comm_log::CommLog log{100};
    std::optional<WindowHandOff> handOff;
    ChosenFiles files;
    RecordingPrompts prompts;
    std::optional<CommLogWindow> window;
};

TEST_F(CommLogWindowTest, EachEntryIsARowUnderTheColumnsHeaders) {
    EXPECT_EQ(TextOf(window->Handle()), "Communication Log");
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(Headers(List()),
              (std::vector<std::string>{"Time", "Port", "Direction", "Hex", "Meaning"}));
    // With this style the control keeps a count of rows and no text, so what CellText reads below
    // is the window's own answer for that row.
    EXPECT_EQ(::GetWindowLongW(List(), GWL_STYLE) & LVS_OWNERDATA, LVS_OWNERDATA)
        << "the list asks for the rows it draws";
    wchar_t hint[64] = {};
    ::SendMessageW(Get(CommLogControl::Filter), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint),
                   std::size(hint));
    EXPECT_EQ(win32::Narrow(hint), "Filter");
    for (const auto& [control, caption] :
         {std::pair{CommLogControl::Clear, "Clear"}, std::pair{CommLogControl::Copy, "Copy"},
          std::pair{CommLogControl::SaveAs, "Save As..."}}) {
        EXPECT_EQ(TextOf(Get(control)), caption);
    }

    AddFrames(2, "/dev/ttyUSB0");
    // An entry of another kind than the two frames, so the direction column is checked for more
    // than one word.
    log.Add(EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll());
    const auto entries = log.Entries();
    for (int row = 0; row < 3; ++row) {
        const comm_log::Entry& entry = *entries[static_cast<std::size_t>(row)];
        EXPECT_EQ(CellText(List(), row, 0), comm_log::TimeOfDayText(entry.time));
        EXPECT_EQ(CellText(List(), row, 1), entry.port);
        EXPECT_EQ(CellText(List(), row, 2), comm_log::DirectionText(entry.kind));
        EXPECT_EQ(CellText(List(), row, 3), entry.hex);
        EXPECT_EQ(CellText(List(), row, 4), entry.text);
    }
    EXPECT_TRUE(CellText(List(), 0, 4).starts_with("CMD_GET_ALL asks for the whole configuration"));
    EXPECT_EQ(CellText(List(), 2, 2), "message");

    // The widest frame on the line, Set All's, fits its column.
    const auto setAll = protocol::CommandFrame::SetAll(1, {});
    const std::wstring hex = win32::Widen(protocol::HexBytes(setAll.bytes()));
    // The message gives the bare width of the string. A cell also has margins, so a column of just
    // this width would cut the text; hence the strict comparison below.
    const auto needed =
        ::SendMessageW(List(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(hex.c_str()));
    EXPECT_GT(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, 3, 0), needed);
}

TEST_F(CommLogWindowTest, EntriesAddedOnAnotherThreadComeThroughTheHandOff) {
    std::thread worker([&] { AddFrames(50); });
    // Joined before anything is pumped, so adding an entry must not wait for this thread. If it
    // did, the worker would wait for the pump and the pump for the join.
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return RowCount(List()) == 50; }));
    const auto entries = log.Entries();
    // Rows 0, 7, 14 and so on up to 49, which takes in both the first and the last.
    for (int row = 0; row < 50; row += 7) {
        EXPECT_EQ(CellText(List(), row, 3), entries[static_cast<std::size_t>(row)]->hex);
    }
}

TEST_F(CommLogWindowTest, FollowsTheEndOnlyWhileItIsInSight) {
    AddFrames(80);
    ASSERT_TRUE(ShowsAll());
    // If 80 rows fitted, the first and the last would both be in sight, and following the end
    // could not be told from staying put.
    ASSERT_FALSE(RowInSight(List(), 0)) << "the rows must not all fit the window for this test";
    EXPECT_TRUE(RowInSight(List(), 79));

    ::SendMessageW(List(), LVM_ENSUREVISIBLE, 0, FALSE);
    ASSERT_TRUE(RowInSight(List(), 0));
    // Scrolled to the top, the list must stay there: the new last row, index 84 of 85, is to
    // remain out of sight.
    AddFrames(5);
    ASSERT_TRUE(ShowsAll());
    EXPECT_TRUE(RowInSight(List(), 0));
    EXPECT_FALSE(RowInSight(List(), 84));

    ::SendMessageW(List(), LVM_ENSUREVISIBLE, 84, FALSE);
    // With the last row back in sight the list follows again, now to index 89 of 90.
    AddFrames(5);
    ASSERT_TRUE(ShowsAll());
    EXPECT_TRUE(RowInSight(List(), 89));
}

TEST_F(CommLogWindowTest, KeepsTheLatestAndSaysHowManyWereDropped) {
    const HWND dropped = Get(CommLogControl::Dropped);
    EXPECT_FALSE(::IsWindowVisible(dropped));
    // 250 entries into room for 100 leave the latest 100 and 150 dropped, and row 0 is then the
    // oldest still held.
    AddFrames(250);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(dropped) != FALSE; }));
    ASSERT_TRUE(ShowsAll());
    EXPECT_EQ(RowCount(List()), 100);
    EXPECT_EQ(TextOf(dropped), "150 older entries dropped");
    EXPECT_EQ(CellText(List(), 0, 3), log.Entries().front()->hex);

    // A selection stays on its rows while the oldest go.
    Select(List(), {10, 20});
    // Four more entries push out the four oldest, so the rows selected at 10 and 20 are now at 6
    // and 16. A list selects by index, so without a shift the selection would pass to other
    // entries.
    AddFrames(4);
    // The row count is 100 before and after, so the text is what tells that the new entries have
    // come.
    ASSERT_TRUE(PumpUntil([&] { return TextOf(dropped) == "154 older entries dropped"; }));
    EXPECT_EQ(Selected(List()), (std::vector<int>{6, 16}));

    Press(Get(CommLogControl::Clear));
    EXPECT_EQ(RowCount(List()), 0);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_FALSE(::IsWindowVisible(dropped));
    EXPECT_TRUE(prompts.questions.empty()) << "nothing hidden, nothing to ask";
    AddFrames(1);
    ASSERT_TRUE(ShowsAll());
    EXPECT_EQ(RowCount(List()), 1);

    // Closed, the window is only hidden: shown again, it holds what it held.
    ::SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(window->Visible());
    // Added while the window is hidden. With the entry from before the closing it makes the 2 rows
    // expected.
    AddFrames(1);
    window->Show();
    EXPECT_TRUE(window->Visible());
    ASSERT_TRUE(ShowsAll());
    EXPECT_EQ(RowCount(List()), 2);
}

TEST_F(CommLogWindowTest, TheFilterShowsTheRowsHoldingItAndCopyTakesTheSelectedOnes) {
    AddFrames(6);
    log.Add(EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll());
    const HWND filter = Get(CommLogControl::Filter);

    Type(filter, "firmware");
    // The six frames alternate, starting with Get All, so entries 1, 3 and 5 hold the word. Type
    // sends its characters, and the list is expected to be filtered by the time it returns,
    // without a wait.
    EXPECT_EQ(RowCount(List()), 3);
    // Type adds to what the box holds, so the old word has to go first.
    Erase(filter);
    Type(filter, "MESSAGE");  // the direction column counts too, whatever the case
    ASSERT_EQ(RowCount(List()), 1);
    EXPECT_EQ(CellText(List(), 0, 4), "Port Closing Failed.");
    Erase(filter);
    EXPECT_EQ(RowCount(List()), 7);

    // Selected in the wrong order on purpose: the copy must follow the order of the rows, 0 and
    // then 2.
    Select(List(), {2, 0});
    Press(Get(CommLogControl::Copy));
    EXPECT_EQ(ClipboardText(), AsPasted(LinesOf({0, 2})));
    // The line end once more without AsPasted, so the check does not rest on the helper alone: the
    // first CR LF comes right after the first line's text.
    EXPECT_EQ(ClipboardText().find("\r\n"), comm_log::FormatLine(*log.Entries()[0]).size());

    // Of the rows selected before a filter, those it still shows stay selected and are copied.
    PressWithControl(List(), 'A');
    ASSERT_EQ(Selected(List()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "Ctrl+A takes all";
    Type(filter, "firmware");
    // The rows are numbered anew under the filter. Entries 1, 3 and 5 are now rows 0, 1 and 2, and
    // the copy below has to give those entries.
    EXPECT_EQ(Selected(List()), (std::vector<int>{0, 1, 2}));
    PressWithControl(List(), 'C');
    EXPECT_EQ(ClipboardText(), AsPasted(LinesOf({1, 3, 5})));

    // Row 1 of the filtered list is entry 3 of the log.
    Select(List(), {1});
    Press(Get(CommLogControl::Copy));
    EXPECT_EQ(ClipboardText(), AsPasted(LinesOf({3})));
    // Nothing selected: every row shown.
    Select(List(), {});
    Press(Get(CommLogControl::Copy));
    EXPECT_EQ(ClipboardText(), AsPasted(LinesOf({1, 3, 5})));
}

TEST_F(CommLogWindowTest, SaveAsWritesEveryRowHeldAndSaysWhenItCannot) {
    AddFrames(3, "COM1");
    AddFrames(2, "COM2");
    ASSERT_TRUE(ShowsAll());
    // Five entries are held and two shown, so a file made from the shown rows could be told from
    // one made from the log. The match is on the port column, in lower case.
    Type(Get(CommLogControl::Filter), "com2");
    ASSERT_EQ(RowCount(List()), 2);
    EXPECT_EQ(CellText(List(), 0, 1), "COM2");

    const config_file::testing::TempDir dir;
    const std::string saved = (dir / "saved.log").string();
    files.choice = saved;
    Press(Get(CommLogControl::SaveAs));
    EXPECT_EQ(files.asked, std::vector<std::string>{"Log files|log|communication.log"});
    EXPECT_EQ(config_file::testing::ReadBytes(dir / "saved.log"), comm_log::FormatLines(log))
        << "every row held, whatever the filter shows";
    EXPECT_TRUE(prompts.messages.empty());

    // The directory named does not exist, so the write has to fail, and the message has to give
    // the path chosen.
    files.choice = (dir / "missing" / "saved.log").string();
    Press(Get(CommLogControl::SaveAs));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].starts_with("Cannot save the communication log to '" +
                                                *files.choice + "': "))
        << prompts.messages[0];
    // The failed save leaves nothing in the directory beside the first file.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"saved.log"});

    files.choice.reset();  // the user cancels
    Press(Get(CommLogControl::SaveAs));
    // Still the one message from before: cancelling is no failure to tell of.
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(CommLogWindowTest, ClearWithAFilterHidingRowsAsksFirstForItClearsThemToo) {
    AddFrames(6);
    log.Add(EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll());
    Type(Get(CommLogControl::Filter), "firmware");

    // Answered with no, the log keeps its 7 entries and the list its 3 rows, and the question has
    // given both numbers.
    prompts.answer = false;
    Press(Get(CommLogControl::Clear));
    EXPECT_EQ(prompts.questions,
              std::vector<std::string>{
                  "The filter shows 3 of 7 entries. Clear all 7, the hidden ones too?"});
    EXPECT_EQ(log.Size(), 7u);
    EXPECT_EQ(RowCount(List()), 3);

    prompts.answer = true;
    Press(Get(CommLogControl::Clear));
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(RowCount(List()), 0);
    // The filter stays, and applies to what comes after.
    AddFrames(2);
    // ShowsAll would never come true here: two entries are added and the filter lets one through.
    ASSERT_TRUE(PumpUntil([&] { return RowCount(List()) == 1; }));
    // Clearing does not start the log's numbers again. Seven entries came before, so the first
    // frame after them is the firmware query and the second Get All.
    EXPECT_EQ(CellText(List(), 0, 4), log.Entries()[0]->text);
    EXPECT_TRUE(log.Entries()[0]->text.starts_with("CMD_GET_FIRMWARE_VERSION"));
}

TEST_F(CommLogWindowTest, ComingBackToTheWindowGivesTheFocusBackToTheControlLeft) {
    // GetFocus answers for this thread's active window, so the window has to be in front before
    // the focus means anything.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window->Handle(); }));
    EXPECT_EQ(::GetFocus(), List()) << "the rows have the focus at first";
    const HWND filter = Get(CommLogControl::Filter);
    ::SetFocus(filter);
    ASSERT_EQ(::GetFocus(), filter);

    // Another window of the program taken to the front, then this one again.
    const HWND elsewhere = ::CreateWindowExW(0, L"STATIC", L"elsewhere", WS_OVERLAPPEDWINDOW, 0, 0,
                                             200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    ::ShowWindow(elsewhere, SW_SHOW);
    ::SetForegroundWindow(elsewhere);
    // Without this wait the window might never have lost the front, and the focus would be found
    // in the filter with nothing put to the test.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == elsewhere; }));
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window->Handle(); }));
    EXPECT_EQ(::GetFocus(), filter);
    ::DestroyWindow(elsewhere);
}

TEST_F(CommLogWindowTest, TheHexAndMeaningCellsShowTheirWholeTextAsATip) {
    AddFrames(1);
    ASSERT_TRUE(ShowsAll());
    const HWND tip = window->TipWindow();
    ASSERT_NE(tip, nullptr);
    const auto entry = log.Entries().front();

    // RestOn sends the hover itself, so the tip can be looked at straight away.
    RestOn(List(), 0, 3);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), entry->hex);
    RestOn(List(), 0, 4);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), entry->text);
    RestOn(List(), 0, 1);  // the port has none
    // The tip was up for the cell before, so this also shows that moving to a cell without one
    // takes it away.
    EXPECT_FALSE(::IsWindowVisible(tip));
}

}  // namespace
}  // namespace fancfg::win32_windows::testing
