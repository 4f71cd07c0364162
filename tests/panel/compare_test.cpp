// "Compare with File..." on the live panel against the simulated controller: the rows and the
// summary, Send Selected changing exactly the chosen rows, and a unit that ignores a setting.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "config_file/config_lines.h"
#include "config_file/config_reader.h"
#include "config_file/fingerprint.h"
#include "journal/journal.h"
#include "journal/sqlite_store.h"
#include "panel/compare_window.h"
#include "panel_core/panel_journal.h"
#include "platform/file_dialogs.h"
#include "protocol/commands.h"
#include "protocol/set_all_check.h"
#include "sim/controller_state.h"
#include "tests/panel/connected_panel.h"
#include "tests/support/wait_until.h"

namespace fancfg::panel::testing {
namespace {

namespace fs = std::filesystem;
using protocol::RecordByte;
using ::testing::ElementsAre;

// The simulated unit's PWM configuration but Ignition Input "Disabled", Motor Start Run Time
// "1.0s" and PWM Output Frequency "14KHz"; its threshold lines hold no selection.
constexpr const char* kFile = "0\n1\n0\n1\n0\n0\n0\n3\n-1\n-1\n4\n";

// Stands in for the file dialog: opening returns the preset choice at once, and an empty choice
// acts as a cancelled dialog. Saving always acts as cancelled.
class ChosenFile : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        ++asked;
        return choice;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> choice;
    // Counts the times a file was asked for, so a test can show that the dialog never came up.
    int asked = 0;
};

class Compare : public ConnectedPanel {
  protected:
    // Set before SetUp builds on the options. The double is a member of the fixture and is still
    // there during TearDown.
    Compare() { panelOptions.fileDialogs = &files_; }

    // Every test starts with an open port, since comparing needs one. The directory carries the
    // process id, so test processes running side by side do not touch each other's files.
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
        dir_ = fs::temp_directory_path() / ("fancfg-compare-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ConnectedPanel::TearDown();
        fs::remove_all(dir_);
    }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before its path is handed to the panel.
        std::ofstream(path) << text;
        return path.string();
    }

    // Ctrl+D on the panel with `file` chosen, and the comparison shown.
    CompareWindow& CompareWith(const std::string& file) {
        // The choice has to be in place before the key press, because the panel asks for the file
        // while handling it.
        files_.choice = file;
        QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
        CompareWindow* window = Dlg().CompareWindowIfOpen();
        EXPECT_NE(window, nullptr);
        // The window exists before the controller has answered. Its summary stays empty until the
        // reading is in, so the rows are looked at only after that.
        EXPECT_TRUE(PumpUntil([window] { return !window->Summary().empty(); }));
        return *window;
    }

    // Send Selected, and its read-backs all in.
    void SendSelected(CompareWindow& window) {
        // The button serves as the sign of completion: it stays disabled from the click until the
        // last read-back is handled.
        window.SendButton()->click();
        ASSERT_TRUE(PumpUntil([&window] { return window.SendButton()->isEnabled(); }));
    }

    ChosenFile files_;
    fs::path dir_;
};

// One row as the window should show it: the file's value, the controller's value and the mark. An
// empty mark means that both agree.
struct RowCase {
    const char* name;
    RecordByte byte;
    std::string file;
    std::string controller;
    std::string mark;
};

class CompareRows : public Compare, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CompareRows, ShowTheFilesValueBesideTheControllersInThePanelsWords) {
    const std::size_t before = Frames().size();
    CompareWindow& window = CompareWith(WriteFile("fan.QMT", kFile));
    // The file has eleven lines. The two threshold lines hold -1 and are not compared, which
    // leaves 9, and three of those differ.
    EXPECT_EQ(window.Summary(), "3 of 9 compared parameters differ; 2 not compared");
    EXPECT_EQ(window.FileText(GetParam().byte), GetParam().file);
    EXPECT_EQ(window.UnitText(GetParam().byte), GetParam().controller);
    EXPECT_EQ(window.MarkText(GetParam().byte), GetParam().mark);
    // Only the Get All frame went out, and the panel keeps what it showed.
    EXPECT_THAT(FramesAfter(before), ElementsAre(ShortFrame(protocol::CMD_GET_ALL, 0)));
    // The reading serves the comparison only. The panel's own record is still the empty one it had
    // before, because comparing does not load the unit's values into the panel.
    EXPECT_EQ(Dlg().Record(), protocol::ConfigRecord{});
    // The rows that differ start out ticked, and only those, so sending straight away would bring
    // the unit in line with the file.
    EXPECT_THAT(window.Chosen(), ElementsAre(RecordByte::IgnitionInput, RecordByte::StartRunTime,
                                             RecordByte::PwmOutputFrequency));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRows,
    ::testing::Values(RowCase{"Differs", RecordByte::StartRunTime, "1.0s", "0.5s", "differs"},
                      RowCase{"DiffersToo", RecordByte::IgnitionInput, "Disabled", "Enabled",
                              "differs"},
                      RowCase{"Same", RecordByte::InputSelection, "PWM", "PWM", ""},
                      RowCase{"ThresholdTheFileLeaves", RecordByte::StartThreshold, "",
                              "100 Percent", "not compared"}),
    CaseName{});

// The expected value is computed from the simulator's default record, so the test does not depend
// on the form of a fingerprint.
TEST_F(Compare, ShowsTheControllersFingerprintAndNoneForAFileThatLeavesValuesToIt) {
    // A PWM file leaves the thresholds to the controller: it says no configuration of its own.
    EXPECT_EQ(CompareWith(WriteFile("fan.QMT", kFile)).Fingerprints(),
              "Fingerprint: controller " + config_file::Fingerprint(sim::DefaultRecord()) +
                  ", file none (it leaves values to the controller)");
}

TEST_F(Compare, ShowsTheFingerprintOfAWholeFileBesideTheControllers) {
    const std::string unit = config_file::Fingerprint(sim::DefaultRecord());
    // All eleven lines hold a selection, none of them -1, so the file describes a complete
    // configuration and has a fingerprint of its own.
    const std::string whole = "1\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n";
    const std::string path = WriteFile("whole.QMT", whole);
    const auto file = config_file::FileFingerprint(config_file::ReadConfigFile(path).lines);
    // The result is optional, and it is dereferenced in the expected text below.
    ASSERT_TRUE(file);
    EXPECT_EQ(CompareWith(path).Fingerprints(),
              "Fingerprint: controller " + unit + ", file " + *file);
}

TEST_F(Compare, SendSelectedSetsExactlyTheChosenRowsAndConfirmsEachByItsReadBack) {
    CompareWindow& window = CompareWith(WriteFile("fan.QMT", kFile));
    // Of the three rows ticked at the start, this leaves Motor Start Run Time and PWM Output
    // Frequency.
    window.Choose(RecordByte::IgnitionInput, false);
    const std::size_t before = Frames().size();

    SendSelected(window);

    // Five frames: one Get All first, then a set and a get for each of the two rows.
    ASSERT_TRUE(WaitForFrames(before + 5));
    EXPECT_THAT(FramesAfter(before), ElementsAre(ShortFrame(protocol::CMD_GET_ALL, 0),
                                                 ShortFrame(protocol::CMD_SET_START_RUN_TIME, 3),
                                                 ShortFrame(protocol::CMD_GET_START_RUN_TIME, 0),
                                                 ShortFrame(protocol::CMD_SET_PWM_OUTPUT_FREQ, 4),
                                                 ShortFrame(protocol::CMD_GET_PWM_OUTPUT_FREQ, 0)));
    // Built from the defaults with just the two sent values replaced, so any other byte changed in
    // the unit makes the comparison fail, Ignition Input included.
    protocol::ConfigRecord expected = sim::DefaultRecord();
    expected[RecordByte::StartRunTime] = 3;
    expected[RecordByte::PwmOutputFrequency] = 4;
    EXPECT_EQ(Sim().Snapshot().record, expected);

    EXPECT_EQ(window.MarkText(RecordByte::StartRunTime), "confirmed");
    EXPECT_EQ(window.MarkText(RecordByte::PwmOutputFrequency), "confirmed");
    EXPECT_EQ(window.UnitText(RecordByte::StartRunTime), "1.0s");
    EXPECT_EQ(window.MarkText(RecordByte::IgnitionInput), "differs");
    // Two of the three differences are settled by their read-backs, and the unticked row is the
    // one left. The summary switches to the singular for it.
    EXPECT_EQ(window.Summary(), "1 of 9 compared parameters differs; 2 not compared");
    EXPECT_EQ(window.Status(), "2 sent: 2 confirmed");
    // The user's ticks stay as they were: the row unticked before the send is not ticked again.
    EXPECT_THAT(window.Chosen(),
                ElementsAre(RecordByte::StartRunTime, RecordByte::PwmOutputFrequency));
}

TEST_F(Compare, TheTreeDrawsTheRowsAndATickInItIsTheUsersChoice) {
    CompareWindow& window = CompareWith(WriteFile("fan.QMT", kFile));
    const QTreeWidget& tree = *window.Rows();
    // The rows not compared are listed too, so the tree has a row for every line of the file.
    ASSERT_EQ(tree.topLevelItemCount(), static_cast<int>(config_file::kLineCount));
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        // The tree keeps the order of the file's lines, which is why the line table gives the
        // parameter of each row.
        const RecordByte byte = config_file::kLineTable[static_cast<std::size_t>(i)].recordByte;
        const QTreeWidgetItem& item = *tree.topLevelItem(i);
        EXPECT_EQ(item.text(0).toStdString(), protocol::RowLabel(byte));
        EXPECT_EQ(item.text(1).toStdString(), window.FileText(byte));
        EXPECT_EQ(item.text(2).toStdString(), window.UnitText(byte));
        EXPECT_EQ(item.text(3).toStdString(), window.MarkText(byte));
    }
    // Unticked in the tree as a click does it (through the item's check state).
    const auto row =
        static_cast<int>(window_models::CompareRows::IndexOf(RecordByte::IgnitionInput));
    // Changing the check state makes the tree emit the same signal as a click on the box, so the
    // window's handling of it is covered as well.
    window.Rows()->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    EXPECT_THAT(window.Chosen(),
                ElementsAre(RecordByte::StartRunTime, RecordByte::PwmOutputFrequency));
    window.Rows()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    EXPECT_THAT(window.Chosen(), ElementsAre(RecordByte::IgnitionInput, RecordByte::StartRunTime,
                                             RecordByte::PwmOutputFrequency));
}

TEST_F(Compare, SendSelectedWithNothingTickedSaysSoAndSendsNothing) {
    CompareWindow& window = CompareWith(WriteFile("fan.QMT", kFile));
    for (const RecordByte byte : window.Chosen()) {
        window.Choose(byte, false);
    }
    // Counted after the comparison, so its own Get All does not count as something sent.
    const std::size_t before = Frames().size();
    // Clicked directly, because there is no sending to wait for. The status is expected as soon as
    // the click returns.
    window.SendButton()->click();
    EXPECT_EQ(window.Status(), kNothingTicked);
    EXPECT_TRUE(NothingSentSince(before));
}

// A file with a value outside its list is refused as Open File refuses it.
TEST_F(Compare, AFileWithAValueOutsideItsListIsRefusedBeforeAnythingIsAsked) {
    const std::size_t before = Frames().size();
    // The same lines as kFile except the eighth, which is 9 instead of 3. The message must name
    // that line, its parameter and the value.
    files_.choice = WriteFile("bad.QMT", "0\n1\n0\n1\n0\n0\n0\n9\n-1\n-1\n4\n");
    QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_THAT(Messages(),
                ElementsAre(::testing::HasSubstr("bad.QMT cannot be loaded: line 8 "
                                                 "(StartRunTime) is 9, which names no item")));
    // The file is checked before the window is made and before the controller is asked, so a
    // refusal leaves neither a window nor a frame.
    EXPECT_EQ(Dlg().CompareWindowIfOpen(), nullptr);
    EXPECT_TRUE(NothingSentSince(before));
}

// Send Selected that gives the unit another input source lays the panel out for it, as the
// user's own choice of the source does: the rows, the lists and the slider of the new mode.
TEST_F(Compare, SendSelectedThatChangesTheInputSourceLaysThePanelOutForIt) {
    // Analog Sensor, QMT Temp Sensor; everything else as the unit holds it.
    CompareWindow& window =
        CompareWith(WriteFile("analog.QMT", "1\n0\n0\n1\n0\n0\n0\n1\n0\n0\n2\n"));
    // Everything is unticked first, so that only the input source is sent, whichever rows the
    // comparison had ticked.
    for (const RecordByte byte : window.Chosen()) {
        window.Choose(byte, false);
    }
    window.Choose(RecordByte::InputSelection, true);
    // Makes sure that the panel starts in the other layout. Otherwise the slider checks at the end
    // could pass without any change.
    ASSERT_EQ(Dlg().TrackbarMax(id::kMotorSpeed), 100) << "the PWM layout before";
    const std::size_t before = Frames().size();

    SendSelected(window);

    // One Get All before the write, then the set and the get of the single row.
    ASSERT_TRUE(WaitForFrames(before + 3));
    EXPECT_THAT(FramesAfter(before), ElementsAre(ShortFrame(protocol::CMD_GET_ALL, 0),
                                                 ShortFrame(protocol::CMD_SET_INPUT_SELECTION, 0),
                                                 ShortFrame(protocol::CMD_GET_INPUT_SELECTION, 0)));
    EXPECT_EQ(window.MarkText(RecordByte::InputSelection), "confirmed");
    EXPECT_EQ(Dlg().Core().InputSource(), 0);
    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_TRUE(Enabled(id::kAnalogSelection));
    // This value was not sent. The panel shows the unit's own selection, known from the reading,
    // now that the new mode makes the list available.
    EXPECT_EQ(SelectedText(id::kAnalogSelection), "QMT Temp Sensor");
    EXPECT_FALSE(Enabled(id::kPwmInputFrequency));
    // Disabling the list is not enough: its items go as well, since they have no meaning in this
    // mode.
    EXPECT_TRUE(Items(id::kPwmInputFrequency).empty());
    EXPECT_TRUE(Enabled(id::kStartThreshold));
    EXPECT_EQ(SelectedText(id::kStartThreshold), "100 degrees") << "the unit's own threshold";
    EXPECT_EQ(Dlg().TrackbarMin(id::kMotorSpeed), 70);
    EXPECT_EQ(Dlg().TrackbarMax(id::kMotorSpeed), 220);
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(id::kAnalogSelection));
    // A change of the source makes the panel take over the unit's whole record, unlike a plain
    // comparison, which leaves the panel's record alone.
    EXPECT_EQ(Dlg().Record(), Sim().Snapshot().record);
}

// With a journal: the comparison's reading is recorded, and Send Selected keeps the unit's
// record before it writes, then what it sent and what came back.
class JournaledCompare : public Compare {
  protected:
    // The base constructor has already set the file dialogs, and this adds a journal in a database
    // file of its own for each process.
    JournaledCompare() {
        journalPath_ = fs::temp_directory_path() /
                       ("fancfg-compare-journal-" + std::to_string(::getpid()) + ".sqlite3");
        panelOptions.journal = {journal::StoreKind::SqliteFile, journalPath_.string()};
    }
    ~JournaledCompare() override {
        // SQLite may keep a write-ahead log and a shared memory file next to the database. The
        // empty tail stands for the database itself, and tails without a file are skipped
        // silently.
        for (const char* tail : {"", "-wal", "-shm"}) {
            fs::remove(journalPath_.string() + tail);
        }
    }

    // Returns the kinds in the order List gives them, which is newest first, and fills entries_ in
    // step, so index 0 of both is the same entry. Each call appends to entries_, so a test calls
    // it once.
    std::vector<journal::EntryKind> Kinds() {
        // The journal is written in the background, so reading the file before it is idle could
        // miss the latest entries.
        EXPECT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
        // Reads through a second connection to the file, so the test sees what was really stored
        // and not what the panel holds in memory.
        journal::Journal reader(std::make_unique<journal::SqliteStore>(journalPath_.string()),
                                nullptr);
        std::string error;
        std::vector<journal::EntryKind> kinds;
        for (const auto& stored : reader.List({}, error)) {
            kinds.push_back(stored.entry.kind);
            entries_.push_back(stored.entry);
        }
        EXPECT_EQ(error, "");
        return kinds;
    }

    fs::path journalPath_;
    std::vector<journal::Entry> entries_;
};

TEST_F(JournaledCompare, TheReadingTheBackupAndTheWriteAreRecorded) {
    const std::string file = WriteFile("fan.QMT", kFile);
    CompareWindow& window = CompareWith(file);
    window.Choose(RecordByte::IgnitionInput, false);
    SendSelected(window);

    using journal::EntryKind;
    // Newest first: the write, before it the backup taken by Send Selected, and before that the
    // reading made for the comparison.
    ASSERT_THAT(Kinds(),
                ElementsAre(EntryKind::Write, EntryKind::BackupBeforeWrite, EntryKind::Read));
    const protocol::ConfigRecord before = sim::DefaultRecord();
    EXPECT_EQ(entries_[2].record, before);
    EXPECT_EQ(entries_[1].record, before);
    // The entry holds the whole record and not just the two rows sent, so it can be compared with
    // the unit's complete state after the write.
    EXPECT_EQ(entries_[0].sent, Sim().Snapshot().record);
    EXPECT_EQ(entries_[0].readBack, Sim().Snapshot().record);
    EXPECT_EQ(entries_[0].result, "ok");
    // The comparison and the write name the file and sha256sum's digest of it; the backup is
    // the unit's own.
    const journal::SourceFile compared{
        file, "efb66343f9eea8b9bbd447dc3fb29cd9cd3b7e1b1fd933db6b8a2219d2ec43fa"};
    EXPECT_EQ(entries_[2].file, compared);
    EXPECT_EQ(entries_[0].file, compared);
    // The backup holds what the controller had, which came from no file.
    EXPECT_TRUE(entries_[1].file.Empty());
    for (const journal::Entry& entry : entries_) {
        EXPECT_EQ(entry.firmware, "FW1.3");
    }
}

class CompareIgnoringUnit : public Compare {
  protected:
    // The simulator leaves this one byte unchanged when it is set, while other settings are taken
    // as usual.
    CompareIgnoringUnit() { simOptions.ignoredByte = RecordByte::StartRunTime; }
};

TEST_F(CompareIgnoringUnit, ASettingTheUnitDoesNotTakeIsMarkedNotTaken) {
    CompareWindow& window = CompareWith(WriteFile("fan.QMT", kFile));
    SendSelected(window);

    EXPECT_EQ(window.MarkText(RecordByte::StartRunTime), "not taken");
    EXPECT_EQ(window.MarkText(RecordByte::IgnitionInput), "confirmed");
    EXPECT_EQ(window.MarkText(RecordByte::PwmOutputFrequency), "confirmed");
    // The row shows what the read-back returned, not what was sent.
    EXPECT_EQ(window.UnitText(RecordByte::StartRunTime), "0.5s");
    // Three rows were ticked, so three were sent. The row that failed gets a line of its own with
    // the value the controller kept.
    EXPECT_EQ(window.Status(),
              "3 sent: 2 confirmed, 1 not taken\nMotor Start Run Time: the controller kept 0.5s");
    // The row not taken still counts as a difference, since the unit's value remains other than
    // the file's.
    EXPECT_EQ(window.Summary(), "1 of 9 compared parameters differs; 2 not compared");
}

TEST_F(Compare, TheBackgroundMenuOffersItWithItsShortcut) {
    files_.choice = WriteFile("fan.QMT", kFile);
    std::string shown;
    // Armed before the event is sent, because the open menu holds up the test in its own event
    // loop. The timer fires inside that loop, where the menu is the active popup.
    QTimer::singleShot(0, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text().toStdString() == kCompareTitle) {
                shown = action->text().toStdString() + " " +
                        action->shortcut().toString(QKeySequence::PortableText).toStdString();
                // Triggered from here, the action runs the same way as a choice by the user, and
                // the window checked below comes from it.
                action->trigger();
            }
        }
        // Ends the menu's event loop. Without it sendEvent would not return and the test would
        // hang.
        menu->close();
    });
    const QPoint background(1, 1);
    // Carries both the position in the dialog and the matching one on the screen, as a real right
    // click does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, Dlg().mapToGlobal(background));
    QApplication::sendEvent(&Dlg(), &event);
    EXPECT_EQ(shown, "Compare with File... Ctrl+D");
    ASSERT_NE(Dlg().CompareWindowIfOpen(), nullptr);
    EXPECT_TRUE(Dlg().CompareWindowIfOpen()->isVisible());
}

TEST_F(Compare, WithoutAnOpenPortNoFileIsAskedForAndNothingIsSent) {
    // SetUp has opened the port, so it has to be closed again for this case.
    ASSERT_TRUE(ClosePort());
    const std::size_t before = Frames().size();
    files_.choice = WriteFile("fan.QMT", kFile);
    QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
    // The port is checked before the dialog appears, so the user does not pick a file in vain.
    EXPECT_EQ(files_.asked, 0);
    EXPECT_EQ(Dlg().CompareWindowIfOpen(), nullptr);
    EXPECT_TRUE(NothingSentSince(before));
    // ...and says why.
    EXPECT_EQ(Text(id::kStatus), kCompareNeedsPort);
}

TEST_F(Compare, AFileThatCannotBeReadIsSaidAndNothingIsSent) {
    const std::size_t before = Frames().size();
    // The content is the one accepted elsewhere under "fan.QMT". Only the lower-case ending
    // differs, so the refusal comes from the name and not from the lines.
    files_.choice = WriteFile("fan.qmt", kFile);
    QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_THAT(Messages(), ElementsAre("Error Opening File"));
    EXPECT_EQ(Dlg().CompareWindowIfOpen(), nullptr);
    EXPECT_TRUE(NothingSentSince(before));
}

}  // namespace
}  // namespace fancfg::panel::testing
