// The Compare with File window on Win32: a real window under Wine over a real comparison of a
// configuration file's text with a controller's record, read back through the ListView's and the
// controls' own messages; its boxes ticked by clicks and keys as the user gives them.

#include "win32_windows/compare_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config_file/config_parser.h"
#include "config_file/file_meaning.h"
#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"
#include "tests/win32_windows/gui_test_support.h"

namespace fancfg::win32_windows::testing {
namespace {

using protocol::RecordByte;
using window_models::CompareMark;

int IdOf(CompareControl control) {
    return static_cast<int>(control);
}

// A whole file, and what its values make of a unit that holds nothing but zeros.
constexpr std::string_view kWholeFile = "1\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n";
// The first three lines of the whole file, so the parameters of later lines have no value to be
// compared.
constexpr std::string_view kShortFile = "1\n0\n2\n";

// std::get throws if the result holds another alternative than a FileMeaning, so a text that gives
// no meaning fails the test here and not in some later check.
config_file::FileMeaning MeaningOf(std::string_view text) {
    return std::get<config_file::FileMeaning>(
        config_file::MeaningOf(config_file::ParseConfigText(text)));
}

// The byte must be among the comparison's parameters, since the search result is used without a
// look at the end. The reference points into the comparison, which has to outlive it.
const config_file::ComparedParameter& Compared(const config_file::FileComparison& comparison,
                                               RecordByte byte) {
    return *std::find_if(comparison.parameters.begin(), comparison.parameters.end(),
                         [&](const auto& p) { return p.byte == byte; });
}

// A parameter with a set code of its own can be sent by itself; one without goes only as part of
// the whole configuration. The tests expect a box for the first kind alone.
bool SentAlone(RecordByte byte) {
    return protocol::RowOf(byte).setCode.has_value();
}

// Each call's list is kept as an element of its own, so no call at all can be told from a call
// with an empty list.
class RecordingActions final : public CompareActions {
  public:
    void SendSelected(const std::vector<RecordByte>& chosen) override { sent.push_back(chosen); }
    std::vector<std::vector<RecordByte>> sent;
};

class CompareWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.emplace(actions);
        window->Show();
        Pump();
    }
    void TearDown() override { window.reset(); }

    HWND Get(CompareControl control) const { return Control(window->Handle(), IdOf(control)); }
    HWND List() const { return Get(CompareControl::Rows); }

    // The file compared with a unit of zeros, as the panel shows it once the unit has answered.
    config_file::FileComparison Compare(std::string_view file) {
        // ShowReading leaves Send Selected disabled. After the comparison is shown and the window
        // is no longer busy, the button is expected to be enabled, so the tests can press it.
        window->ShowReading("Z:\\units\\unit 7.QMT");
        const auto comparison = config_file::CompareWithFile(MeaningOf(file), {});
        window->ShowComparison(comparison);
        window->SetBusy(false);
        return comparison;
    }
    // The row of each parameter, in the file's line order.
    static int RowOf(RecordByte byte) {
        return static_cast<int>(window_models::CompareRows::IndexOf(byte));
    }
    // The number is that of the state image BoxState reads: 0 for no box, 1 for an empty one, 2
    // for a ticked one. The rows come in ascending order, which is the file's line order.
    std::vector<int> RowsWithBox(int box) const {
        std::vector<int> rows;
        for (int row = 0; row < RowCount(List()); ++row) {
            if (BoxState(List(), row) == box) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    // The window is made with the actions, so they are declared above it and destroyed after it.
    RecordingActions actions;
    std::optional<CompareWindow> window;
};

TEST_F(CompareWindowTest, OneRowPerParameterInTheFilesLineOrderWhileTheControllerIsRead) {
    EXPECT_EQ(TextOf(window->Handle()), "Compare with File");
    EXPECT_EQ(Headers(List()), (std::vector<std::string>{"Parameter", "File", "Controller", ""}));
    // The rows are there before a file is shown; their values come with the comparison.
    ASSERT_EQ(RowCount(List()), static_cast<int>(config_file::kLineCount));
    for (int row = 0; row < RowCount(List()); ++row) {
        EXPECT_EQ(
            CellText(List(), row, 0),
            protocol::RowLabel(config_file::kLineTable[static_cast<std::size_t>(row)].recordByte));
    }
    EXPECT_EQ(TextOf(Get(CompareControl::SendSelected)), "Send Selected");
    EXPECT_EQ(TextOf(Get(CompareControl::Close)), "Close");

    window->ShowReading("Z:\\units\\unit 7.QMT");
    EXPECT_EQ(TextOf(Get(CompareControl::File)), "Z:\\units\\unit 7.QMT");
    EXPECT_EQ(TextOf(Get(CompareControl::Status)), "Reading the controller...");
    EXPECT_FALSE(::IsWindowEnabled(Get(CompareControl::SendSelected)));
    EXPECT_EQ(RowsWithBox(0).size(), config_file::kLineCount) << "nothing to tick yet";
    EXPECT_EQ(CellText(List(), 0, 1), "");
}

TEST_F(CompareWindowTest, TheComparisonFillsTheRowsTheirBoxesAndTheSummary) {
    const auto comparison = Compare(kWholeFile);
    // Some parameters must differ and some agree, or one side of the checks in the loop would
    // never be tried.
    ASSERT_GT(comparison.Differing(), 0u);
    ASSERT_LT(comparison.Differing(), config_file::kLineCount);
    for (const auto& line : config_file::kLineTable) {
        const auto& p = Compared(comparison, line.recordByte);
        const int row = RowOf(line.recordByte);
        EXPECT_EQ(CellText(List(), row, 1), p.fileText);
        EXPECT_EQ(CellText(List(), row, 2), p.unitText);
        EXPECT_EQ(CellText(List(), row, 3), p.differs ? "differs" : "");
        // Only what the controller takes alone can be ticked; what differs is, to begin with.
        const int box = !SentAlone(line.recordByte) ? 0 : p.differs ? 2 : 1;
        // A parameter without a set code has state 0 even if it differs. One with a code has 2 if
        // it differs and 1 if it agrees.
        EXPECT_EQ(BoxState(List(), row), box) << protocol::RowLabel(line.recordByte);
    }
    EXPECT_EQ(TextOf(Get(CompareControl::Summary)), comparison.Summary());
    EXPECT_TRUE(::IsWindowEnabled(Get(CompareControl::SendSelected)));

    window->ShowFingerprints({}, MeaningOf(kWholeFile));
    // The wording is taken from the model, so the test does not repeat it; the next line pins down
    // its beginning.
    EXPECT_EQ(TextOf(Get(CompareControl::Fingerprints)), window->Model().Fingerprints());
    EXPECT_TRUE(TextOf(Get(CompareControl::Fingerprints)).starts_with("Fingerprint: controller "));
}

TEST_F(CompareWindowTest, TheUsersTicksChooseWhatSendSelectedHandsOver) {
    Compare(kWholeFile);
    // Both lists are taken before any click, since a click moves a row from one to the other.
    const auto unticked = RowsWithBox(1);
    const auto ticked = RowsWithBox(2);
    ASSERT_FALSE(unticked.empty());
    ASSERT_FALSE(ticked.empty());

    ASSERT_TRUE(ClickBox(List(), unticked.front()));
    EXPECT_EQ(BoxState(List(), unticked.front()), 2);
    ASSERT_TRUE(ClickBox(List(), ticked.front()));
    EXPECT_EQ(BoxState(List(), ticked.front()), 1);

    // A row the controller takes only with the whole configuration has no box to tick.
    const auto whole = std::find_if(config_file::kLineTable.begin(), config_file::kLineTable.end(),
                                    [](const auto& line) { return !SentAlone(line.recordByte); });
    ASSERT_NE(whole, config_file::kLineTable.end());
    {
        const int row = RowOf(whole->recordByte);
        // The result is left aside: whether or not a place to click is found, the row must end up
        // without a box.
        ClickBox(List(), row);  // where its box would be
        EXPECT_EQ(BoxState(List(), row), 0);
        LVITEMW focus{};
        // The space bar acts on the row that has the focus, so this row is given it first.
        focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        focus.state = LVIS_FOCUSED | LVIS_SELECTED;
        ::SendMessageW(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&focus));
        ::SendMessageW(List(), WM_KEYDOWN, VK_SPACE, 1);
        ::SendMessageW(List(), WM_KEYUP, VK_SPACE, 1);
        EXPECT_EQ(BoxState(List(), row), 0) << "the space bar gives it none either";
        // Nor does a tick from outside the list's own keys and clicks (an accessibility tool's).
        LVITEMW tick{};
        tick.stateMask = LVIS_STATEIMAGEMASK;
        // State image 2 is the ticked box, held in the item's state as 2 << 12, or 0x2000. This
        // sets it on the item directly, with no click or key for the window to stop.
        tick.state = INDEXTOSTATEIMAGEMASK(2);
        ::SendMessageW(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&tick));
        EXPECT_EQ(BoxState(List(), row), 0);
        // The model is asked as well, since a tick kept there would not show in the list but could
        // still be sent.
        EXPECT_FALSE(window->Model().Row(whole->recordByte).chosen);
    }

    // Read from the boxes as they stand after the clicks, one row gained and one lost, so the
    // window's choice is held against what the user sees.
    std::vector<RecordByte> expected;
    for (const int row : RowsWithBox(2)) {
        expected.push_back(config_file::kLineTable[static_cast<std::size_t>(row)].recordByte);
    }
    EXPECT_EQ(window->Chosen(), expected);
    Press(Get(CompareControl::SendSelected));
    ASSERT_EQ(actions.sent.size(), 1u);
    EXPECT_EQ(actions.sent[0], expected) << "the ticked rows in the file's line order";
}

TEST_F(CompareWindowTest, WithNothingTickedSendSelectedSaysSoAndSendsNothing) {
    Compare(kWholeFile);
    // The rows are listed once before the loop, so unticking one does not disturb the walk over
    // the others.
    for (const int row : RowsWithBox(2)) {
        ASSERT_TRUE(ClickBox(List(), row));
    }
    ASSERT_TRUE(RowsWithBox(2).empty());
    Press(Get(CompareControl::SendSelected));
    // No call is expected at all, not even one with an empty list.
    EXPECT_TRUE(actions.sent.empty());
    EXPECT_EQ(TextOf(Get(CompareControl::Status)), window_models::kNothingTicked);
}

TEST_F(CompareWindowTest, AShortFilesRowsAreNotComparedAndARunsMarksCarryTheirNotes) {
    Compare(kShortFile);
    const RecordByte first = config_file::kLineTable.front().recordByte;
    const RecordByte last = config_file::kLineTable.back().recordByte;
    EXPECT_EQ(CellText(List(), RowOf(last), 3), "not compared");
    EXPECT_EQ(BoxState(List(), RowOf(last)), 0);
    const HWND tip = window->TipWindow();
    ASSERT_NE(tip, nullptr);
    // Column 0 is the parameter's name, where the tip belongs to the parameter and not to a mark.
    RestOn(List(), RowOf(last), 0);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), window->Model().Row(last).parameterTip);
    EXPECT_FALSE(TextOf(tip).empty());

    window->SetBusy(true);
    window->ShowStatus("Sending...");
    EXPECT_FALSE(::IsWindowEnabled(Get(CompareControl::SendSelected)));
    EXPECT_EQ(TextOf(Get(CompareControl::Status)), "Sending...");
    // The note given with the mark is expected as the tip of the last column, beside the short
    // text in the cell.
    window->MarkRow(first, CompareMark::NotTaken, "the controller holds 2");
    EXPECT_EQ(CellText(List(), RowOf(first), 3), "not taken");
    RestOn(List(), RowOf(first), 3);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), "the controller holds 2");
    RestOn(List(), RowOf(first), 2);  // the controller's value has no tip
    EXPECT_FALSE(::IsWindowVisible(tip));

    // The tip is brought up again so that closing the window has one to take away.
    RestOn(List(), RowOf(first), 3);
    ASSERT_TRUE(::IsWindowVisible(tip));
    Press(Get(CompareControl::Close));
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(::IsWindowVisible(tip)) << "no tip stays behind the closed window";
    EXPECT_EQ(CellText(List(), RowOf(first), 3), "not taken") << "closed, not forgotten";
}

}  // namespace
}  // namespace fancfg::win32_windows::testing
