// The row of buttons each of the windows lays out along its right edge: in order from the right,
// on one line, none over another, each wide enough for its caption, and following the edge when
// the window is made wider. A real window under Wine, read back through its controls' places.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comm_log/comm_log.h"
#include "tests/win32_windows/gui_test_support.h"
#include "win32/wide_text.h"
#include "win32_windows/comm_log_window.h"
#include "win32_windows/compare_window.h"
#include "win32_windows/history_window.h"

namespace fancfg::win32_windows::testing {
namespace {

// The row is only laid out and measured here, so Send Selected has nothing behind it.
class NoCompareActions final : public CompareActions {
  public:
    void SendSelected(const std::vector<protocol::RecordByte>&) override {}
};

// A listing is answered before ListJournal returns, on the caller's own thread, so the History
// window waits on no file and no worker here.
class EmptyJournal final : public HistoryActions {
  public:
    journal::UnitIdentity UnitInUse() override { return {}; }
    void ListJournal(Listing done) override { done({}, ""); }
    window_models::JournalPlace JournalPlace() override { return {"C:\\journal.sqlite", ""}; }
    void LoadIntoPanel(const journal::Entry&) override {}
    void SaveAsFile(const protocol::ConfigRecord&) override {}
};

// What the windows are made with, and the window made of them (destroyed first).
struct Parts {
    comm_log::CommLog log{100};
    WindowHandOff handOff;
    ChosenFiles files;
    RecordingPrompts prompts;
    NoCompareActions compareActions;
    EmptyJournal journal;
    // Members are destroyed in reverse order of declaration, so these three must stay below the
    // log, the hand-off and the rest that the windows are made with. Each row's make fills one of
    // them.
    std::unique_ptr<CommLogWindow> commLog;
    std::unique_ptr<CompareWindow> compare;
    std::unique_ptr<HistoryWindow> history;
};

enum class Edge { Top, Bottom };

// One case of the tests below. The order of its ids is itself what is checked, so a button moved
// in a window has to be moved here too.
struct ButtonRow {
    const char* name;
    // Makes the window, shown, and gives its handle.
    std::function<HWND(Parts&)> make;
    // The buttons' ids, from the right.
    std::vector<int> rightToLeft;
    // Top asks for the row in the upper quarter of the client area, Bottom for it in the lower
    // quarter.
    Edge edge;
};

// GoogleTest finds this by the argument's namespace and prints a case by its name instead of the
// bytes of the struct.
void PrintTo(const ButtonRow& row, std::ostream* os) {
    *os << row.name;
}

// The table holds how to make each window, not a window: make runs in a test's SetUp, with that
// test's own Parts.
const ButtonRow kRows[] = {
    {"CommunicationLog",
     [](Parts& p) {
         p.commLog = std::make_unique<CommLogWindow>(p.log, p.handOff, p.files, p.prompts);
         p.commLog->Show();
         return p.commLog->Handle();
     },
     {IdOf(CommLogControl::SaveAs), IdOf(CommLogControl::Copy), IdOf(CommLogControl::Clear)},
     Edge::Top},
    {"CompareWithFile",
     [](Parts& p) {
         p.compare = std::make_unique<CompareWindow>(p.compareActions);
         p.compare->Show();
         return p.compare->Handle();
     },
     {IdOf(CompareControl::Close), IdOf(CompareControl::SendSelected)},
     Edge::Bottom},
    {"History",
     [](Parts& p) {
         p.history = std::make_unique<HistoryWindow>(p.journal, p.handOff);
         p.history->Show();
         return p.history->Handle();
     },
     {IdOf(HistoryControl::Save), IdOf(HistoryControl::Load), IdOf(HistoryControl::Refresh)},
     Edge::Top},
};

// A control's place in its window's client area.
RECT PlaceOf(HWND control) {
    // GetWindowRect answers in screen coordinates. Mapping from null, the screen, to the parent
    // moves both corners, the RECT being read as two POINTs, so the result can be compared with
    // ClientOf.
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A client rectangle begins at 0, 0, so its right and bottom are the width and height the tests
// take fractions of.
RECT ClientOf(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return client;
}

// The caption is measured in the button's own font: a device context does not come with it
// selected, and the width would be that of other letters. The old font goes back before the
// context is released.
int CaptionWidth(HWND button) {
    HDC dc = ::GetDC(button);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    const std::wstring caption = win32::Widen(TextOf(button));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(button, dc);
    return size.cx;
}

class ButtonRowTest : public ::testing::TestWithParam<ButtonRow> {
  protected:
    void SetUp() override {
        parts.emplace();
        window = GetParam().make(*parts);
        Pump();
    }
    void TearDown() override { parts.reset(); }

    // Read afresh at each call, so a test can keep the places from before a resize and set them
    // against those after it.
    std::vector<RECT> Places() const {
        std::vector<RECT> places;
        for (const int id : GetParam().rightToLeft) {
            places.push_back(PlaceOf(Control(window, id)));
        }
        return places;
    }

    std::optional<Parts> parts;
    HWND window = nullptr;
};

TEST_P(ButtonRowTest, StandsInOrderFromTheRightEdgeOnOneLineEachWideEnoughForItsCaption) {
    const RECT client = ClientOf(window);
    const auto places = Places();
    const RECT& first = places.front();
    EXPECT_LE(first.right, client.right);
    // In a client area 800 wide the gap has to be under 40 pixels.
    EXPECT_LT(client.right - first.right, client.right / 20) << "the row starts at the right edge";
    if (GetParam().edge == Edge::Top) {
        EXPECT_LT(first.bottom, client.bottom / 4);
    } else {
        EXPECT_GT(first.top, client.bottom * 3 / 4);
        EXPECT_LE(first.bottom, client.bottom);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        const HWND button = Control(window, GetParam().rightToLeft[i]);
        EXPECT_EQ(places[i].top, first.top) << TextOf(button);
        EXPECT_EQ(places[i].bottom - places[i].top, first.bottom - first.top) << TextOf(button);
        EXPECT_GT(places[i].right - places[i].left, CaptionWidth(button)) << TextOf(button);
        if (i > 0) {
            // The places run from the right, so each button must end before the previous one
            // begins. Edges that touch fail too.
            EXPECT_LT(places[i].right, places[i - 1].left)
                << TextOf(button) << " stands left of the one before it, a gap between";
        }
    }
}

TEST_P(ButtonRowTest, FollowsTheRightEdgeWhenTheWindowIsMadeWider) {
    const auto before = Places();
    // With a client area 800 wide and the button ending at 790 the inset is 10; once the window is
    // 200 wider, the button has to end at 990.
    const int inset = ClientOf(window).right - before.front().right;
    RECT frame{};
    ::GetWindowRect(window, &frame);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 200,
                   frame.bottom - frame.top + 100, SWP_NOMOVE | SWP_NOZORDER);
    const int right = ClientOf(window).right;
    ASSERT_TRUE(PumpUntil([&] { return right - Places().front().right == inset; }))
        << "the first button keeps its place at the right edge";
    const auto after = Places();
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].right - after[i].left, before[i].right - before[i].left);
        EXPECT_EQ(after[i].left - before[i].left, after.front().left - before.front().left)
            << "the row moves as one";
    }
}

// The name becomes the end of the test's name, where GoogleTest takes letters, digits and
// underscores, and no two alike.
INSTANTIATE_TEST_SUITE_P(Windows, ButtonRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace fancfg::win32_windows::testing
