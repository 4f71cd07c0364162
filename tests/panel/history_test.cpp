// The panel's journal against a real SQLite file: Get All and Set All leave their entries (the
// unit's record before every write), a journal that cannot be written is told once and the
// work goes on, and the History window lists, filters, loads into the panel and saves as a file.

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config_file/config_reader.h"
#include "config_file/fingerprint.h"
#include "config_file/mode_thresholds.h"
#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "journal/sqlite_store.h"
#include "panel/history_window.h"
#include "panel_core/panel_journal.h"
#include "protocol/config_record.h"
#include "protocol/leading_number.h"
#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"
#include "sim/controller_state.h"
#include "tests/config_file/temp_dir.h"
#include "tests/journal/pg_server.h"
#include "tests/journal/tmpfs_mount.h"
#include "tests/panel/connected_panel.h"
#include "tests/panel/panel_doubles.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::panel::testing {
namespace {

using journal::EntryKind;
using protocol::ConfigRecord;
using protocol::RecordByte;

// An Analog Sensor configuration unlike the simulated unit's, and sha256sum's digest of it.
constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";
// The digest covers the exact bytes of kAnalogFile, its \r\n line ends included, so a change of
// even one character there needs a new digest here. HistoryPanel also stores it in a seeded entry,
// where it is just text to be shown again.
constexpr const char* kAnalogFileSha256 =
    "c11958686f0e7b35c581fdda7371306e8cc921a8a870523ae7b9b0a8a704a243";

// Save As and Open File both take the file the test chose.
class ChosenFiles : public ChosenSaveFile {
  public:
    // The arguments are ignored and no window opens: the answer is whatever `choice` holds at that
    // moment, so a test has to set it before the click that asks for a file.
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        return choice;
    }
};

class JournalPanel : public ConnectedPanel {
  protected:
    // The options are filled in the constructor because GoogleTest runs it before SetUp(). A
    // virtual call made here reaches JournalPanel's own JournalPath(), even while a derived
    // fixture is being built, so a fixture with another path has to set panelOptions.journal again
    // in its own constructor.
    JournalPanel() {
        panelOptions.journal = {journal::StoreKind::SqliteFile, JournalPath()};
        panelOptions.fileDialogs = &files;
    }

    virtual std::string JournalPath() const { return (dir / "journal.sqlite3").string(); }

    // The journal's entries, newest first, once everything the panel handed over is written.
    std::vector<journal::StoredEntry> Entries() {
        // Entries are written in the background while the panel works on, so reading without this
        // wait could miss the latest ones.
        EXPECT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
        // A second journal with its own store on the same path: the tests see what reached the
        // file, not what the panel holds in memory.
        journal::Journal reader(std::make_unique<journal::SqliteStore>(JournalPath()), nullptr);
        std::string error;
        auto entries = reader.List({}, error);
        // A failed listing could look like an empty journal; the error text tells the two apart.
        EXPECT_EQ(error, "");
        return entries;
    }

    // The order of the entries is kept, so an ElementsAre on the result also checks which entry
    // was written before which.
    static std::vector<EntryKind> Kinds(const std::vector<journal::StoredEntry>& entries) {
        std::vector<EntryKind> kinds;
        for (const auto& stored : entries) {
            kinds.push_back(stored.entry.kind);
        }
        return kinds;
    }

    // Get All, and its reply in: the lists it empties are filled again.
    void GetAll() {
        Click(id::kGetAll);
        // Set All may still be enabled from an earlier Get All, so that condition alone could hold
        // before the new reply is in. Get All empties the Input Selection list at the click, and
        // items in it again show that the reply has been laid out.
        ASSERT_TRUE(PumpUntil(
            [this] { return Enabled(id::kSetAll) && Dlg().ItemCount(id::kInputSelection) > 0; }));
    }
    void SetAll() {
        Click(id::kSetAll);
        // The prefix is common to a full and a partial success, so this wait only says that Set
        // All has reported; tests that care about the outcome compare the whole status text
        // afterwards.
        ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
    }

    void OpenFile(const std::string& name, const char* contents) {
        const auto path = dir / name;
        config_file::testing::WriteBytes(path, contents);
        files.choice = path.string();
        Click(id::kOpenFile);
    }

    config_file::testing::TempDir dir;
    ChosenFiles files;
};

// One Get All and one Set All make three entries. Set All begins by reading the unit, and that
// reading is journalled as the backup, not as a second Read; the Write entry comes last because it
// also carries the read-back.
TEST_F(JournalPanel, GetAllAndSetAllLeaveTheReadTheBackupAndTheWriteWithItsReadBack) {
    Connect();
    GetAll();
    SetAll();
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());

    const auto entries = Entries();
    // A fatal check, because the lines below index entries 0 to 2. Newest first puts the write at
    // 0, its backup at 1 and the Get All at 2.
    ASSERT_THAT(
        Kinds(entries),
        ::testing::ElementsAre(EntryKind::Write, EntryKind::BackupBeforeWrite, EntryKind::Read));
    const ConfigRecord stored = sim::DefaultRecord();
    const journal::Entry& write = entries[0].entry;
    const journal::Entry& backup = entries[1].entry;
    const journal::Entry& read = entries[2].entry;
    EXPECT_EQ(read.record, stored);
    EXPECT_EQ(backup.record, stored);
    EXPECT_EQ(write.sent, stored);
    // Compared with what the simulator really holds, not with what was sent, so a read-back merely
    // copied from the sent record would be caught if the two differed.
    EXPECT_EQ(write.readBack, Sim().Snapshot().record);
    EXPECT_EQ(write.result, "ok");
    for (const auto& stored_entry : entries) {
        const journal::Entry& e = stored_entry.entry;
        EXPECT_EQ(e.program, "fancfg");
        EXPECT_EQ(e.port, "COM1");
        EXPECT_EQ(e.firmware, "FW1.3");
        EXPECT_FALSE(e.station.empty());
        EXPECT_FALSE(e.user.empty());
        // The trailing Z marks the time as UTC, which keeps entries from different stations
        // comparable.
        EXPECT_TRUE(e.when.ends_with("Z")) << e.when;
    }
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
}

TEST_F(JournalPanel, SetAllAfterOpenFileNamesTheFileItsSha256AndTheUnitsFirmware) {
    Connect();
    // Get All comes before the file is opened, so its Read entry must name no file, while the Set
    // All that follows must name the one opened.
    GetAll();
    OpenFile("unit 7.QMT", kAnalogFile);
    // Opening a file blanks the firmware box; the unit is still the one that answered.
    ASSERT_THAT(Text(id::kFirmwareVersion), ::testing::MatchesRegex(" *"));
    SetAll();

    const auto entries = Entries();
    ASSERT_THAT(
        Kinds(entries),
        ::testing::ElementsAre(EntryKind::Write, EntryKind::BackupBeforeWrite, EntryKind::Read));
    const journal::Entry& write = entries[0].entry;
    EXPECT_EQ(write.file.name, (dir / "unit 7.QMT").string());
    EXPECT_EQ(write.file.sha256, kAnalogFileSha256);
    // The simulator takes each byte here, so the record it ends up with is also the one that was
    // sent.
    EXPECT_EQ(write.sent, Sim().Snapshot().record);
    EXPECT_TRUE(entries[1].entry.file.Empty()) << "a backup is the unit's, not the file's";
    EXPECT_TRUE(entries[2].entry.file.Empty());
    for (const auto& stored : entries) {
        EXPECT_EQ(stored.entry.firmware, "FW1.3") << journal::KindName(stored.entry.kind);
    }
}

TEST_F(JournalPanel, ASetAllOfTheUnitsValuesNamesNoFile) {
    Connect();
    OpenFile("unit.QMT", kAnalogFile);
    // The reverse order of the test before: a Get All after Open File has to drop the file's name,
    // or the journal would credit the file with values that came from the unit.
    GetAll();  // the panel shows the unit's record again, not the file's
    SetAll();
    const auto entries = Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].entry.kind, EntryKind::Write);
    EXPECT_TRUE(entries[0].entry.file.Empty()) << entries[0].entry.file.name;
}

TEST_F(JournalPanel, TheFirmwareIsTheUnitsWhateverTheBoxShows) {
    Connect();
    SwitchSource(0);  // choosing an input source blanks the firmware box
    // MatchesRegex has to match the whole text, so this accepts an empty box or one of spaces
    // only, and fails if any of the version is left.
    ASSERT_THAT(Text(id::kFirmwareVersion), ::testing::MatchesRegex(" *"));
    GetAll();
    const auto entries = Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].entry.kind, EntryKind::Read);
    EXPECT_EQ(entries[0].entry.firmware, "FW1.3");
}

// The journal's folder is read-only: for root a read-only tmpfs, as permissions do not stop it.
class UnwritableJournalPanel : public JournalPanel {
  protected:
    // Folder() can be called this early because `dir` belongs to the base class and is already
    // constructed. It also creates the folder, which has to exist before something can be mounted
    // on it.
    UnwritableJournalPanel() : mount_(Folder(), "size=1m") {
        // Set again because the base constructor could only see its own JournalPath(), which names
        // a file in the writable folder.
        panelOptions.journal = {journal::StoreKind::SqliteFile, JournalPath()};
        if (geteuid() == 0) {
            // The tmpfs is mounted first and made read-only by the remount. mounted_ is true only
            // if both steps worked; otherwise root could still write and the test would prove
            // nothing.
            mounted_ = mount_.Mounted() && mount_.Remount(true);
        } else {
            // Mode 0555 leaves reading and entering the folder but takes away writing, so SQLite
            // cannot create its file there.
            std::filesystem::permissions(Folder(), std::filesystem::perms(0555));
        }
    }
    // This body runs before the base class's members are destroyed, so the folder is writable
    // again by the time `dir` goes. Under root the permissions were never changed and there is
    // nothing to restore.
    ~UnwritableJournalPanel() override {
        if (geteuid() != 0) {
            std::filesystem::permissions(Folder(), std::filesystem::perms(0755));
        }
    }
    std::string JournalPath() const override { return (Folder() / "journal.sqlite3").string(); }
    // Called from several places, the constructor's initializer included; create_directories does
    // nothing when the folder is already there, so repeated calls are harmless, even once it is
    // read-only.
    std::filesystem::path Folder() const {
        const auto folder = dir / "read-only";
        std::filesystem::create_directories(folder);
        return folder;
    }
    bool Unwritable() const { return geteuid() != 0 || mounted_; }

  private:
    journal::testing::TmpfsMount mount_;
    bool mounted_ = false;
};

TEST_F(UnwritableJournalPanel, TellsOnceAndSetAllStillWrites) {
    if (!Unwritable()) {
        GTEST_SKIP() << "running as root and cannot mount a read-only tmpfs";
    }
    Connect();
    GetAll();
    SetAll();
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
    // A second round gives the journal more entries it cannot write. Without it, the single
    // message expected below would not show that later failures stay quiet.
    GetAll();
    SetAll();
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
    EXPECT_EQ(Sim().Snapshot().record, sim::DefaultRecord());
    ASSERT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
    PumpFor(50ms);  // the notice's way to the window

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_THAT(messages[0], ::testing::HasSubstr("cannot be written"));
    EXPECT_THAT(messages[0], ::testing::HasSubstr("the work goes on"));
}

// The journal on a PostgreSQL server that stops answering mid-run: the panel goes on, and the
// entries arrive once the server answers again.
class StalledServerPanel : public ConnectedPanel {
  protected:
    // `server` is a member of this class, so it is constructed before this body runs and its
    // address can be asked for here.
    StalledServerPanel() { panelOptions.journal = {journal::StoreKind::Postgresql, server.Uri()}; }
    void TearDown() override {
        // A failed ASSERT can leave the test with the server still frozen. Thawing it first keeps
        // the panel's teardown from facing a server that does not answer.
        server.Freeze(false);
        ConnectedPanel::TearDown();
    }
    journal::testing::PgServer server;
};

TEST_F(StalledServerPanel, SetAllGoesOnAndTheEntriesArriveWhenTheServerAnswers) {
    ASSERT_EQ(server.Problem(), "");
    Connect();
    Click(id::kGetAll);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    ASSERT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));  // connected, recorded

    ASSERT_TRUE(server.Freeze(true));
    Click(id::kSetAll);
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kStatus) == test_support::AllTakenSummary(); }));
    // The wait is expected to fail: Set All has handed over its entries, but they cannot be stored
    // yet. The short limit keeps this from costing the full deadline, and a success would mean
    // that the freeze had no effect.
    EXPECT_FALSE(Dlg().Journal().WaitIdle(100ms)) << "the server answered while stopped";
    EXPECT_THAT(Messages(), ::testing::IsEmpty());

    ASSERT_TRUE(server.Freeze(false));
    ASSERT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
    journal::Journal reader(std::make_unique<journal::PostgresqlStore>(server.Uri()), nullptr);
    std::string error;
    std::vector<EntryKind> kinds;
    for (const auto& stored : reader.List({}, error)) {
        kinds.push_back(stored.entry.kind);
    }
    // Checked after the loop because List() sets it while producing the entries; an empty `kinds`
    // with an error here points to the reading, not to the panel.
    EXPECT_EQ(error, "");
    EXPECT_THAT(kinds, ::testing::ElementsAre(EntryKind::Write, EntryKind::BackupBeforeWrite,
                                              EntryKind::Read));
}

// A journal already holding entries of two ports, written as fancfg-cli would.
class HistoryPanel : public JournalPanel {
  protected:
    void SetUp() override {
        JournalPanel::SetUp();
        journal::Journal writer(std::make_unique<journal::SqliteStore>(JournalPath()), nullptr);
        for (const auto& [port, record] : Seeded()) {
            journal::Entry entry;
            // Only the newest seeded entry names a file, so the File column has one filled and one
            // empty cell to compare.
            if (record == Wanted()) {
                entry.file = {"/srv/fans/unit.QMT", kAnalogFileSha256};
            }
            entry.kind = EntryKind::Read;
            entry.station = "line-4";
            entry.program = "fancfg-cli";
            entry.port = port;
            entry.firmware = "FW1.3";
            entry.record = record;
            // The /dev/ttyUSB7 entry stands for one made before fingerprints were kept.
            if (port == "COM1") {
                entry.fingerprint = config_file::Fingerprint(record);
            }
            entry.result = "ok";
            ASSERT_TRUE(writer.Record(entry));
        }
    }

    HistoryWindow& OpenHistory() {
        QTest::keyClick(&Dlg(), Qt::Key_H, Qt::ControlModifier);
        HistoryWindow* window = Dlg().HistoryWindowIfOpen();
        EXPECT_NE(window, nullptr);
        // The rows are not there as soon as the window opens. Waiting for the first listing lets
        // callers read or select rows at once.
        EXPECT_TRUE(PumpUntil([window] { return window->Listings() > 0; }));
        return *window;
    }
    static void SelectRow(HistoryWindow& window, int row) {
        window.View()->setCurrentItem(window.View()->topLevelItem(row));
    }
    // Reads the texts of the widget itself, so tests compare what a user sees and not the entries
    // behind it.
    static std::vector<std::string> Column(const HistoryWindow& window, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < window.View()->topLevelItemCount(); ++row) {
            texts.push_back(window.View()->topLevelItem(row)->text(column).toStdString());
        }
        return texts;
    }

    // A configuration unlike the controller's: Analog Sensor input, thresholds from its lists,
    // and the controller's own reserved bytes (Set All never writes others).
    static ConfigRecord Wanted() {
        ConfigRecord r = sim::DefaultRecord();
        // The lists are those of mode 0, matching the InputSelection of 0 set below. Thresholds
        // from another mode's lists might name no item, and the load into the panel would then be
        // refused.
        const auto lists = config_file::ThresholdListsForMode(0);
        r[RecordByte::InputSelection] = 0;
        r[RecordByte::StartThreshold] = protocol::ThresholdValue(lists.start.at(3));
        r[RecordByte::FullSpeedThreshold] = protocol::ThresholdValue(lists.fullSpeed.at(5));
        r[RecordByte::IgnitionInput] = 0;
        r[RecordByte::StartRunTime] = 2;
        r[RecordByte::PwmOutputFrequency] = 1;
        r[RecordByte::AnalogSelection] = 1;
        r[RecordByte::CanInput] = 1;
        return r;
    }
    // Differs from the simulated unit in one byte only, so the unit's record shows plainly whether
    // this one was written: it must change after a Yes and stay as it was after a No.
    static ConfigRecord Other() {
        ConfigRecord r = sim::DefaultRecord();
        r[RecordByte::StartRunTime] = 3;
        return r;
    }
    // Oldest first.
    static std::vector<std::pair<std::string, ConfigRecord>> Seeded() {
        // Listed newest first, this gives Wanted() in row 0, Other() in row 1 and the default
        // record in row 2. With the filter on COM1 the middle one drops out and the default record
        // moves up to row 1.
        return {{"COM1", sim::DefaultRecord()}, {"/dev/ttyUSB7", Other()}, {"COM1", Wanted()}};
    }
};

TEST_F(HistoryPanel, ListsNewestFirstForTheAdapterInUseOrAll) {
    // Connect() is not called here: the window lists the journal, and filters it by the panel's
    // port, without an open connection.
    HistoryWindow& window = OpenHistory();
    ASSERT_TRUE(window.AdapterOnly()->isChecked());
    EXPECT_THAT(Column(window, HistoryWindow::kPort), ::testing::ElementsAre("COM1", "COM1"));
    EXPECT_EQ(Column(window, HistoryWindow::kRecordHex),
              (std::vector<std::string>{journal::RecordHex(Wanted()),
                                        journal::RecordHex(sim::DefaultRecord())}));
    const auto words = Column(window, HistoryWindow::kRecord);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_THAT(words[0], ::testing::StartsWith("Motor Start (50% Speed) = "));
    // The separators on both sides are part of the match, so a longer value that merely contains
    // the expected words does not pass.
    EXPECT_THAT(words[0], ::testing::HasSubstr("; Input Selection = Analog Sensor; "));
    EXPECT_THAT(words[0], ::testing::HasSubstr("; CAN Input = Fuel Pressure; "));
    EXPECT_THAT(words[0], ::testing::HasSubstr("; Motor Start Run Time = 0.75s; "));
    EXPECT_THAT(words[1], ::testing::HasSubstr("; Input Selection = PWM; "));
    EXPECT_THAT(Column(window, HistoryWindow::kFile),
                ::testing::ElementsAre("/srv/fans/unit.QMT", ""));
    EXPECT_EQ(window.View()->topLevelItem(0)->toolTip(HistoryWindow::kFile).toStdString(),
              std::string("SHA-256 ") + kAnalogFileSha256);
    EXPECT_THAT(Column(window, HistoryWindow::kKind), ::testing::Each("read"));
    EXPECT_THAT(Column(window, HistoryWindow::kStation), ::testing::Each("line-4"));
    EXPECT_THAT(Column(window, HistoryWindow::kFingerprint),
                ::testing::ElementsAre(config_file::Fingerprint(Wanted()),
                                       config_file::Fingerprint(sim::DefaultRecord())));

    // No events are pumped between this and the next check, so the list has to be renewed within
    // the call.
    window.AdapterOnly()->setChecked(false);
    EXPECT_THAT(Column(window, HistoryWindow::kPort),
                ::testing::ElementsAre("COM1", "/dev/ttyUSB7", "COM1"));
    EXPECT_EQ(Column(window, HistoryWindow::kFingerprint)[1], "-");
    const auto& shown = window.Shown();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const auto& a, const auto& b) { return a.id > b.id; }));

    // Nothing selected, nothing to load or save.
    EXPECT_FALSE(window.LoadButton()->isEnabled());
    EXPECT_FALSE(window.SaveButton()->isEnabled());
}

TEST_F(HistoryPanel, LoadIntoPanelThenSetAllWritesTheStoredRecord) {
    Connect();
    HistoryWindow& window = OpenHistory();
    SelectRow(window, 0);
    ASSERT_EQ(window.Shown().front().entry.record, Wanted());
    ASSERT_TRUE(window.LoadButton()->isEnabled());
    const auto before = Frames().size();
    QTest::mouseClick(window.LoadButton(), Qt::LeftButton);

    // Loading sends nothing: the user decides with Set All.
    EXPECT_TRUE(NothingSentSince(before));
    // The stored record's InputSelection is 0, so the panel must have switched to the analog
    // layout before Set All collects its values.
    EXPECT_EQ(Dlg().Core().InputSource(), 0);
    SetAll();
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
    // Every parameter of the stored record is back, whatever its input mode: a configuration
    // is written whole.
    const ConfigRecord unit = Sim().Snapshot().record;
    const ConfigRecord wanted = Wanted();
    // The parameters are the first kParameterCount bytes of the record, so the index doubles as
    // the RecordByte. Reserved bytes are not compared here.
    for (std::size_t k = 0; k < protocol::kParameterCount; ++k) {
        const auto byte = static_cast<protocol::RecordByte>(k);
        EXPECT_EQ(unit[byte], wanted[byte]) << protocol::RowLabel(byte);
    }
}

// A record from the journal is checked like a file before it goes where Set All would send it:
// noise read as a record (an input selection of 129) is refused, and the panel keeps what it had.
TEST_F(HistoryPanel, LoadIntoPanelRefusesARecordThatNamesNoItemOfItsLists) {
    ConfigRecord noise = Wanted();
    noise[RecordByte::InputSelection] = 129;
    {
        journal::Journal writer(std::make_unique<journal::SqliteStore>(JournalPath()), nullptr);
        journal::Entry entry;
        entry.kind = EntryKind::Read;
        // The port has to be the one in use, or the window's default filter would hide this entry
        // and row 0 would be another one.
        entry.port = "COM1";
        entry.record = noise;
        entry.result = "ok";
        ASSERT_TRUE(writer.Record(entry));
    }
    Connect();
    // Taken after connecting and before the load, so the comparison at the end shows that the
    // refusal left no part of the record behind.
    const ConfigRecord held = Dlg().Record();
    HistoryWindow& window = OpenHistory();
    ASSERT_EQ(window.Shown().front().entry.record, noise);
    SelectRow(window, 0);
    QTest::mouseClick(window.LoadButton(), Qt::LeftButton);

    EXPECT_THAT(Messages(), ::testing::ElementsAre(
                                "This journal entry's record cannot be loaded: as a configuration "
                                "file, its line 2 (InputSelection) is 129, which names no item of "
                                "its list; allowed: 255 (no selection: the unit's value is kept), "
                                "0 Analog Sensor, 1 PWM, 2 CAN. Nothing was loaded."));
    EXPECT_EQ(Dlg().Record(), held);
}

// A record read through another adapter is written to the controller in use only when the user
// says so at Set All; the question names both.
TEST_F(HistoryPanel, SetAllOfAnotherAdaptersRecordAsksFirst) {
    Connect();
    HistoryWindow& window = OpenHistory();
    window.AdapterOnly()->setChecked(false);
    // With the filter off, row 1 is the entry from the other adapter; the filter would have hidden
    // it.
    ASSERT_EQ(window.Shown().at(1).entry.port, "/dev/ttyUSB7");
    SelectRow(window, 1);
    QTest::mouseClick(window.LoadButton(), Qt::LeftButton);
    const auto before = Frames().size();

    Click(id::kSetAll);  // answered No
    ASSERT_EQ(Questions().size(), 1U);
    EXPECT_EQ(Questions().front(),
              "The configuration loaded from the journal was read through port /dev/ttyUSB7, and "
              "the controller now connected is on port COM1. Write it to this controller with "
              "Set All? Its reserved bytes stay its own.");
    EXPECT_TRUE(NothingSentSince(before));
    EXPECT_EQ(Sim().Snapshot().record, sim::DefaultRecord());

    AnswerQuestions(true);
    SetAll();
    // The second Set All asks again: the earlier No neither dropped the loaded record nor settled
    // the question for later.
    EXPECT_EQ(Questions().size(), 2U);
    EXPECT_EQ(Sim().Snapshot().record, Other());
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
}

TEST_F(HistoryPanel, SaveAsFileWritesTheStoredRecordAsAConfigurationFile) {
    HistoryWindow& window = OpenHistory();
    SelectRow(window, 0);
    const std::filesystem::path path = dir / "unit.QMT";
    files.choice = path.string();
    QTest::mouseClick(window.SaveButton(), Qt::LeftButton);

    // Read back with the program's own reader, so the saved file is shown to be one that Open
    // File's format accepts, not just one with the right text.
    const config_file::ReadResult read = config_file::ReadConfigFile(path);
    ASSERT_EQ(read.outcome, config_file::ReadOutcome::Loaded);
    const auto expected = config_file::FileValuesFor(Wanted());
    for (std::size_t i = 0; i < config_file::kLineCount; ++i) {
        EXPECT_EQ(read.lines.values[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
}

TEST_F(HistoryPanel, TheBackgroundMenuOffersHistoryWithItsShortcut) {
    QPoint background(1, 1);
    // No child widget may lie at this point, or the menu request would go to that widget instead
    // of the panel's background.
    ASSERT_EQ(Dlg().childAt(background), nullptr);
    EXPECT_EQ(TriggerMenuEntry(Dlg(), background, "History"), "History Ctrl+H");
    ASSERT_NE(Dlg().HistoryWindowIfOpen(), nullptr);
    EXPECT_TRUE(Dlg().HistoryWindowIfOpen()->isVisible());
}

}  // namespace
}  // namespace fancfg::panel::testing
