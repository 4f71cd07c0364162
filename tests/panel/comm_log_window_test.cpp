// The communication log as the technician meets it: the record of a real session with the
// simulated controller, in the Communication Log window and in the --log file, and the window's
// own tools.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm_log/log_file.h"
#include "comm_log/serial_recorder.h"
#include "panel/comm_log_model.h"
#include "panel/comm_log_window.h"
#include "panel/reply_watch.h"
#include "port_diagnosis/link_failure_message.h"
#include "tests/panel/connected_panel.h"
#include "tests/panel/panel_doubles.h"

namespace fancfg::panel::testing {
namespace {

namespace fs = std::filesystem;

// Reads to the end of the stream with std::getline, so the newline is stripped and a final newline
// adds no empty last element. A file that cannot be opened gives an empty list, which then fails
// the comparison with the expected lines.
std::vector<std::string> FileLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The process id in the name keeps test processes running side by side from sharing a file. Within
// one process the same name gives the same path again, so whoever creates the file also has to
// remove it.
fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

class CommLogPanel : public ConnectedPanel {
  protected:
    // The options are set in the constructor because GoogleTest runs it before SetUp. Both
    // pointers refer to members of this fixture, which outlive TearDown.
    CommLogPanel() {
        panelOptions.commLog = &log;
        panelOptions.fileDialogs = &files;
    }
    // The base is torn down first and the file removed afterwards. Removing a path that does not
    // exist is no error, so tests that write no log file need no special case.
    void TearDown() override {
        ConnectedPanel::TearDown();
        fs::remove(logPath);
    }

    // Opens the window through the real shortcut instead of a direct call, so each test using it
    // also covers Ctrl+L. EXPECT is used because the ASSERT macros cannot return from a function
    // with a result.
    CommLogWindow& OpenWindow() {
        QTest::keyClick(&Dlg(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_NE(Dlg().CommLogWindowIfOpen(), nullptr);
        return *Dlg().CommLogWindowIfOpen();
    }
    // Reads the window's own model, not the one the view shows, so a filter does not shorten the
    // result. The column is one of the CommLogModel constants.
    static std::vector<std::string> RowTexts(const CommLogWindow& window, int column) {
        std::vector<std::string> texts;
        const auto& model = window.Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            texts.push_back(model.index(row, column).data().toString().toStdString());
        }
        return texts;
    }

    // The record the panel writes to in this fixture. SmallCommLogPanel points the panel at a
    // smaller one instead and leaves this one unused.
    comm_log::CommLog log;
    ChosenSaveFile files;
    fs::path logPath = TempPath("fancfg-panel-link.log");
};

// The entries in order, as "direction|meaning"; a test looks for its steps among them.
std::vector<std::string> Steps(const std::vector<comm_log::EntryPtr>& entries) {
    // A Get All request, for example, becomes "out|CMD_GET_ALL asks for the whole configuration".
    // Port and hex are left out, so tests that need them look at the entries themselves.
    std::vector<std::string> steps;
    for (const auto& e : entries) {
        steps.push_back(std::string(comm_log::DirectionText(e->kind)) + "|" + e->text);
    }
    return steps;
}

// Whether `expected` appear in `steps` in this order (each as the start of a step).
::testing::AssertionResult InOrder(const std::vector<std::string>& steps,
                                   const std::vector<std::string>& expected) {
    // The position only moves forward. Other steps may lie between two expected ones, but an
    // expected step that occurs only before the previous match counts as missing.
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < steps.size() && !steps[at].starts_with(want)) {
            ++at;
        }
        // The search ran off the end. The whole list of steps goes into the failure, since the
        // missing text alone does not show whether the step is absent or merely out of order.
        if (at == steps.size()) {
            auto failure = ::testing::AssertionFailure()
                           << "missing in order: " << want << "\nsteps:";
            for (const auto& s : steps) {
                failure << "\n  " << s;
            }
            return failure;
        }
        // A matched step is used up, so the same text expected twice needs two separate steps in
        // the record.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Each action waits for its visible effect before the next one starts, which makes the order of
// the entries predictable. The record is then the reference for both the window and the file.
TEST_F(CommLogPanel, ASessionInTheWindowAndTheFileInOrder) {
    std::string error;
    // A null result means the file could not be opened, with the reason left in error.
    auto file = comm_log::LogFile::Open(logPath.string(), error);
    ASSERT_NE(file, nullptr) << error;
    // Following starts before the port is opened, so the "port opened" entry reaches the file as
    // well. The comparison at the end expects every entry there.
    auto following = file->Follow(log);

    Connect();
    // The window is opened only after connecting, so it also has to show entries recorded before
    // it existed.
    CommLogWindow& window = OpenWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Communication Log");

    // Holds the total of frames seen so far. Each step raises it by one and waits for that total,
    // so a step cannot be satisfied by the frame of an earlier one.
    std::size_t frames = Frames().size();
    Choose(id::kIgnitionInput, 0);
    ASSERT_TRUE(WaitForFrames(++frames));
    Click(id::kVerifyIgnitionInput);
    ASSERT_TRUE(WaitForFrames(++frames));
    // A frame seen by the simulator shows only that the request went out. The text in the result
    // field shows that the panel has also handled the reply.
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kIgnitionInputResult) == "Disabled"; }));
    Click(id::kGetAll);
    ASSERT_TRUE(WaitForFrames(++frames));
    // Set All becoming available is the sign that the Get All reply was taken in. Without this
    // wait the click could land on a disabled button.
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    Click(id::kSetAll);
    // Set All's own reading of the unit, the record, and its read-back.
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
    // The cable must not be pulled before the read-back has been recorded, so the last entry has
    // to be a received one. The check for an empty record comes first because back() needs an
    // element.
    ASSERT_TRUE(PumpUntil([this] {
        return !log.Entries().empty() && log.Entries().back()->kind == comm_log::EntryKind::Read;
    }));
    Sim().Unplug();
    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty(); }));
    // The window takes over entries with a delay, while events are processed. Rows are compared
    // only once their number has caught up with the record.
    ASSERT_TRUE(
        PumpUntil([&] { return window.Model().rowCount() == static_cast<int>(log.Size()); }));

    // Taken once, so that the window and the file are held against the same list.
    const auto entries = log.Entries();
    // The expected texts are beginnings, so the long Get All reply is checked by its first value
    // only. Steps not listed, such as Set All's own reading, may lie between them.
    EXPECT_TRUE(InOrder(Steps(entries),
                        {
                            "port|port opened (" + Sim().DevicePath() + ")",
                            "out|CMD_GET_FIRMWARE_VERSION asks for FirmwareVersion",
                            "in|reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"FW1.3\"",
                            "out|CMD_SET_IGNITION_INPUT IgnitionInput = 0 (Disabled)",
                            "out|CMD_GET_IGNITION_INPUT asks for IgnitionInput",
                            "in|reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 0 (Disabled)",
                            "out|CMD_GET_ALL asks for the whole configuration",
                            "in|reply 0x43 CMD_GET_ALL: StartThreshold = 100 (100 Percent)",
                            "out|CMD_SET_ALL StartThreshold = 100 (100 Percent)",
                            "in|reply 0x68 RSP_SHOW_CONFIG",
                            "in|read failed",
                            "port|link lost",
                            "message|" + std::string(port_diagnosis::kMsgReadFailed),
                        }));
    // Picks the write by the start of its text, which leaves the later read of the same setting
    // out.
    const auto written = std::find_if(entries.begin(), entries.end(), [](const auto& e) {
        return e->text.starts_with("CMD_SET_IGNITION_INPUT");
    });
    ASSERT_NE(written, entries.end());
    EXPECT_EQ((*written)->hex, "3E 05 01 0F 01 34 00 78");
    // The entry carries the port name COM1, whereas the text of the opening entry names the
    // simulator's device path.
    EXPECT_EQ((*written)->port, "COM1");

    // The window shows every entry, in the same order and words, with its port.
    std::vector<std::string> ports;
    std::vector<std::string> hex;
    std::vector<std::string> meaning;
    for (const auto& e : entries) {
        ports.push_back(e->port);
        hex.push_back(e->hex);
        meaning.push_back(e->text);
    }
    // Comparing whole vectors checks the number of rows, their order and their texts at once.
    EXPECT_EQ(RowTexts(window, CommLogModel::kPort), ports);
    EXPECT_EQ(RowTexts(window, CommLogModel::kHex), hex);
    EXPECT_EQ(RowTexts(window, CommLogModel::kMeaning), meaning);
    EXPECT_EQ(window.Model().headerData(CommLogModel::kPort, Qt::Horizontal, Qt::DisplayRole),
              "Port");
    // Every frame of the session fits its column, Get All's reply included.
    const QTreeView& view = *window.View();
    // Qt insets the text of an item by the focus frame margin plus one pixel on each side. With a
    // metric of 2, for example, that makes 2 * (2 + 1) = 6 pixels to add to the text width.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    for (const auto& text : hex) {
        // Text wider than its column would be drawn shortened with an ellipsis, hiding bytes from
        // the technician.
        EXPECT_LE(view.fontMetrics().horizontalAdvance(QString::fromStdString(text)) + margins,
                  view.columnWidth(CommLogModel::kHex))
            << text;
    }
    // The file holds each of them as one line, as it happened.
    ASSERT_TRUE(file->WaitWritten(std::chrono::seconds(10)));
    // The expected lines come from the formatter itself, so this checks that nothing is missing,
    // added or reordered, not how a line looks.
    std::vector<std::string> lines;
    for (const auto& e : entries) {
        lines.push_back(comm_log::FormatLine(*e));
    }
    EXPECT_EQ(FileLines(logPath), lines);
}

TEST_F(CommLogPanel, TheBackgroundMenuNamesTheShortcutAndOpensTheWindow) {
    // A point of the dialog that no control covers.
    QPoint background(1, 1);
    // A control at this point would be the one clicked, and the test would no longer cover the
    // dialog's own menu.
    ASSERT_EQ(Dlg().childAt(background), nullptr);
    EXPECT_EQ(TriggerMenuEntry(Dlg(), background), "Communication Log Ctrl+L");
    ASSERT_NE(Dlg().CommLogWindowIfOpen(), nullptr);
    EXPECT_TRUE(Dlg().CommLogWindowIfOpen()->isVisible());
}

class SmallCommLogPanel : public CommLogPanel {
  protected:
    // Runs after the base constructor and so replaces the record set there, while the file dialogs
    // double stays in place.
    SmallCommLogPanel() { panelOptions.commLog = &small; }

    // Adds entries straight to the record, so these tests need no open port. Texts alternate
    // starting with Get All on every call: six frames give three of each kind, three frames give
    // two and one.
    void AddFrames(int count, const std::string& port = "COM1") {
        for (int i = 0; i < count; ++i) {
            small.Add(comm_log::EntryKind::Written, port, "3E 05 01 0F 01 43 00 69",
                      i % 2 == 0 ? "CMD_GET_ALL asks for the whole configuration"
                                 : "CMD_GET_FIRMWARE_VERSION asks for FirmwareVersion");
        }
    }
    bool ShowsAll(const CommLogWindow& window) {
        return PumpUntil(
            [&] { return window.Model().rowCount() == static_cast<int>(small.Size()); });
    }

    // Holds at most 100 entries, few enough for a test to overflow it.
    comm_log::CommLog small{100};
};

// The counts 80, 85 and 90 stay below the limit of 100, so no row is dropped from the top and the
// scroll position changes only through following.
TEST_F(SmallCommLogPanel, FollowsTheEndOnlyWhileScrolledThere) {
    CommLogWindow& window = OpenWindow();
    AddFrames(80);
    ASSERT_TRUE(ShowsAll(window));
    QScrollBar* bar = window.View()->verticalScrollBar();
    // With a maximum of 0 the top and the end would be the same place, and the checks below would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0) << "the rows must not fit the window for this test";
    EXPECT_TRUE(window.AtEnd());

    bar->setValue(0);
    AddFrames(5);
    PumpUntil([&] { return window.Model().rowCount() == 85; });
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    AddFrames(5);
    PumpUntil([&] { return window.Model().rowCount() == 90; });
    EXPECT_TRUE(window.AtEnd());
}

TEST_F(SmallCommLogPanel, KeepsTheLatestAndSaysHowManyWereDropped) {
    CommLogWindow& window = OpenWindow();
    EXPECT_FALSE(window.DroppedLabel()->isVisible());
    // 250 entries into room for 100 leave the last 100 and drop 150. Numbering starts at 1 and
    // goes on regardless of drops, so the first row kept is number 151.
    AddFrames(250);
    ASSERT_TRUE(PumpUntil([&] { return window.DroppedLabel()->isVisible(); }));
    ASSERT_TRUE(ShowsAll(window));
    EXPECT_EQ(window.Model().rowCount(), 100);
    EXPECT_EQ(window.DroppedLabel()->text().toStdString(), "150 older entries dropped");
    EXPECT_EQ(window.Model().EntryAt(0).number, 151u);

    // Clearing also resets the count of dropped entries, which is why the label disappears along
    // with the rows.
    window.ClearLog();
    EXPECT_EQ(window.Model().rowCount(), 0);
    EXPECT_EQ(small.Size(), 0u);
    EXPECT_FALSE(window.DroppedLabel()->isVisible());
    AddFrames(1);
    ASSERT_TRUE(ShowsAll(window));
    EXPECT_EQ(window.Model().rowCount(), 1);
}

TEST_F(SmallCommLogPanel, FilterCopyAndSaveAs) {
    CommLogWindow& window = OpenWindow();
    AddFrames(6);
    small.Add(comm_log::EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll(window));

    // Neither FIRMWARE nor FirmwareVersion contains the lower-case word, so the three matches also
    // show that the filter ignores case.
    QTest::keyClicks(window.FilterBox(), "firmware");
    // The model behind the view is the filtered one, so its row count changes with the filter box
    // while window.Model() keeps all seven rows.
    const auto* shown = window.View()->model();
    EXPECT_EQ(shown->rowCount(), 3);
    window.FilterBox()->clear();
    QTest::keyClicks(window.FilterBox(), "message");  // the direction column counts too
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->index(0, CommLogModel::kMeaning).data().toString().toStdString(),
              "Port Closing Failed.");
    window.FilterBox()->clear();
    EXPECT_EQ(shown->rowCount(), 7);

    const auto entries = small.Entries();
    // Selected in reverse on purpose: the copied text must follow the order of the rows, not the
    // order of selection.
    for (const int row : {2, 0}) {
        window.View()->selectionModel()->select(
            shown->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    window.CopySelectedRows();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              comm_log::FormatLine(*entries[0]) + "\n" + comm_log::FormatLine(*entries[2]) + "\n");

    const fs::path saved = TempPath("fancfg-saved.log");
    files.choice = saved.string();
    window.SaveAs();
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The saved file is compared with the whole record, since neither a filter nor a selection is
    // meant to narrow Save As.
    EXPECT_EQ(text, comm_log::FormatLines(small));
    fs::remove(saved);
    EXPECT_TRUE(Messages().empty());

    // A place that cannot be written says so in a message box, which the record keeps too.
    files.choice = "/nonexistent-fancfg-dir/saved.log";
    window.SaveAs();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].starts_with(
        "Cannot save the communication log to '/nonexistent-fancfg-dir/saved.log': "))
        << Messages()[0];
    // Being the last entry shows that the message was recorded after the failed save.
    EXPECT_EQ(small.Entries().back()->text, Messages()[0]);
}

TEST_F(SmallCommLogPanel, TheFilterKeepsOneModelAndCopiesOnlyTheRowsItShows) {
    CommLogWindow& window = OpenWindow();
    AddFrames(6);  // even rows Get All, odd rows firmware
    small.Add(comm_log::EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll(window));
    const auto entries = small.Entries();
    QTreeView& view = *window.View();
    const QAbstractItemModel* model = view.model();
    const QItemSelectionModel* selection = view.selectionModel();

    // Selects all seven rows while nothing is filtered. The filter then leaves entries 1, 3 and 5
    // of them.
    view.selectAll();
    QTest::keyClicks(window.FilterBox(), "firmware");
    ASSERT_EQ(view.model()->rowCount(), 3);
    // Of the rows selected before, only those still shown are copied.
    window.CopySelectedRows();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              comm_log::FormatLine(*entries[1]) + "\n" + comm_log::FormatLine(*entries[3]) + "\n" +
                  comm_log::FormatLine(*entries[5]) + "\n");
    view.clearSelection();
    // Row 1 is counted in the filtered view, which shows entries 1, 3 and 5, so the line copied is
    // that of entry 3.
    view.selectionModel()->select(view.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.CopySelectedRows();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              comm_log::FormatLine(*entries[3]) + "\n");

    // Several rounds, so that anything created anew for each change of the filter would pile up
    // and be noticed below.
    for (int i = 0; i < 5; ++i) {
        window.FilterBox()->clear();
        QTest::keyClicks(window.FilterBox(), "get_all");
    }
    EXPECT_EQ(view.model(), model);
    EXPECT_EQ(view.selectionModel(), selection);
    // Setting a model on a Qt view creates another selection model without deleting the old one. A
    // count of one therefore shows that the filter works without setting the model again.
    EXPECT_EQ(view.findChildren<QItemSelectionModel*>(QString(), Qt::FindDirectChildrenOnly).size(),
              1);
}

TEST_F(SmallCommLogPanel, ThePortIsAColumnTheFilterSearches) {
    CommLogWindow& window = OpenWindow();
    AddFrames(3, "COM1");
    AddFrames(2, "COM2");
    ASSERT_TRUE(ShowsAll(window));
    // The texts and bytes added here contain no "com2", so only the port column can match, again
    // regardless of case.
    QTest::keyClicks(window.FilterBox(), "com2");
    const QAbstractItemModel& shown = *window.View()->model();
    ASSERT_EQ(shown.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(shown.index(row, CommLogModel::kPort).data().toString(), "COM2");
    }
}

TEST_F(SmallCommLogPanel, ClearWithAFilterAsksFirstForItClearsTheHiddenRowsToo) {
    CommLogWindow& window = OpenWindow();
    AddFrames(6);
    small.Add(comm_log::EntryKind::Message, "", "", "Port Closing Failed.");
    ASSERT_TRUE(ShowsAll(window));
    QTest::keyClicks(window.FilterBox(), "firmware");

    // Answers no, so this first Clear must leave the record as it was.
    AnswerQuestions(false);
    window.ClearLog();
    EXPECT_EQ(Questions(),
              std::vector<std::string>{
                  "The filter shows 3 of 7 entries. Clear all 7, the hidden ones too?"});
    // Nothing went; the question itself is recorded, as every message is.
    const auto kept = small.Entries();
    // At least seven, because the question adds an entry of its own. The first entry still being
    // number 1 shows that none was removed.
    ASSERT_GE(kept.size(), 7u);
    EXPECT_EQ(kept.front()->number, 1u);
    ASSERT_TRUE(ShowsAll(window));

    AnswerQuestions(true);
    window.ClearLog();
    EXPECT_EQ(Questions().size(), 2u);
    // Zero although the second question was recorded too: it is asked before the record is emptied
    // and goes with the rest.
    EXPECT_EQ(small.Size(), 0u);
    EXPECT_EQ(window.Model().rowCount(), 0);

    // Nothing hidden, nothing to ask.
    window.FilterBox()->clear();
    AddFrames(2);
    ASSERT_TRUE(ShowsAll(window));
    window.ClearLog();
    // Still two, the total from before, so this Clear went ahead without asking.
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(small.Size(), 0u);
}

TEST_F(SmallCommLogPanel, AnEntryAddedWhileClearingIsShown) {
    CommLogWindow& window = OpenWindow();
    AddFrames(4);
    ASSERT_TRUE(ShowsAll(window));
    // An entry recorded in the middle of Clear, after the record was emptied and before the
    // window went on: here by the user-interface thread itself, as a message would be.
    bool added = false;
    QObject::connect(&window.Model(), &QAbstractItemModel::modelReset, &window, [&] {
        // The exchange lets only the first reset add an entry. Without it, every further reset of
        // the model would add another and the count of one below would not hold.
        if (!std::exchange(added, true)) {
            small.Add(comm_log::EntryKind::Message, "", "", "recorded while clearing");
        }
    });
    window.ClearLog();
    ASSERT_TRUE(added);
    ASSERT_EQ(small.Size(), 1u);
    // The record keeps the entry, but that is not enough: the window must also notice it, although
    // it arrived while the window was still busy clearing.
    ASSERT_TRUE(ShowsAll(window));
    ASSERT_EQ(window.Model().rowCount(), 1);
    EXPECT_EQ(window.Model().EntryAt(0).text, "recorded while clearing");
}

class SilentCommLogPanel : public CommLogPanel {
  protected:
    // The simulator receives requests and answers none, which is what lets the reply deadline
    // pass.
    SilentCommLogPanel() { simOptions.dropReplies = true; }
};

TEST_F(SilentCommLogPanel, ARequestWithoutReplyLeavesAnEntry) {
    CommLogWindow& window = OpenWindow();
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(WaitForFrames(1));  // the firmware query of opening
    // Computed from the panel's own read window, so the expected text follows the configured
    // timing instead of a fixed number.
    const auto deadline = ReplyWatch::ReplyDeadline(panelOptions.serial.timing.readWindow);
    const std::string expected = "in|no reply within " + std::to_string(deadline.count()) + " ms";
    ASSERT_TRUE(PumpUntil([&] {
        const auto steps = Steps(log.Entries());
        return std::find(steps.begin(), steps.end(), expected) != steps.end();
    }));
    // Finding the entry does not show where it stands. This checks that it comes after the request
    // it belongs to.
    EXPECT_TRUE(InOrder(Steps(log.Entries()),
                        {"out|CMD_GET_FIRMWARE_VERSION asks for FirmwareVersion", expected}));
    const auto entries = log.Entries();
    const auto noReply = std::find_if(entries.begin(), entries.end(), [](const auto& e) {
        return e->kind == comm_log::EntryKind::NoReply;
    });
    ASSERT_NE(noReply, entries.end());
    EXPECT_EQ((*noReply)->port, "COM1");
    ASSERT_TRUE(
        PumpUntil([&] { return window.Model().rowCount() == static_cast<int>(log.Size()); }));
}

}  // namespace
}  // namespace fancfg::panel::testing
