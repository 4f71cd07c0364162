// "Open File" and "Save As File" on the live panel: real files in a scratch directory, chosen
// through a stand-in for the file dialog (the one part a test cannot drive), with the simulated
// controller checking what a later "Set All" sends.

#include <gmock/gmock.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panel/compare_window.h"
#include "platform/file_dialogs.h"
#include "port_discovery/port_discovery.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"
#include "tests/cli/cli_fixture.h"
#include "tests/journal/tmpfs_mount.h"
#include "tests/panel/connected_panel.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::panel::testing {
namespace {

namespace fs = std::filesystem;
using protocol::ConfigRecord;
using protocol::RecordByte;

// Answers every file dialog with `choice` (nothing: the user cancelled) and notes how it was
// asked.
class ChosenFile : public platform::FileDialogs {
  public:
    struct Request {
        QWidget* owner;
        std::string filterName;
        std::string suffix;
        std::optional<std::string> initialName;  // save dialogs only
    };

    std::optional<std::string> ChooseOpenFile(QWidget* owner, std::string_view filterName,
                                              std::string_view suffix) override {
        requests.push_back({owner, std::string(filterName), std::string(suffix), std::nullopt});
        return choice;
    }
    std::optional<std::string> ChooseSaveFile(QWidget* owner, std::string_view filterName,
                                              std::string_view suffix,
                                              std::string_view initialName) override {
        requests.push_back(
            {owner, std::string(filterName), std::string(suffix), std::string(initialName)});
        return choice;
    }

    std::optional<std::string> choice;
    std::vector<Request> requests;
};

// A fresh directory that anyone may enter, removed with its contents at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string name = (fs::temp_directory_path() / "fancfg-files-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        }
        path_ = name;
        fs::permissions(path_, fs::perms(0755));
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
            if (entry.is_directory(ec)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(path_, ec);
    }
    fs::path operator/(std::string_view name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The fixed first line with the cause's number, and the cause in words below it.
std::string CauseMessage(int cause, std::string_view words) {
    return "File could not be opened, cause " + std::to_string(cause) + "\n" + std::string(words);
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

using ByteChanges = std::vector<std::pair<RecordByte, std::uint8_t>>;

ConfigRecord With(ConfigRecord record, const ByteChanges& changes) {
    for (const auto& [byte, value] : changes) {
        record[byte] = value;
    }
    return record;
}

class FileActions : public ConnectedPanel {
  protected:
    FileActions() { panelOptions.fileDialogs = &dialogs_; }

    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }

    // The controller's record in the panel (and its layout), with the Set All button enabled.
    void GetAll() {
        Click(id::kGetAll);
        ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    }

    void OpenFile(const fs::path& path) {
        dialogs_.choice = path.string();
        Click(id::kOpenFile);
    }
    void SaveAsFile(const fs::path& path) {
        dialogs_.choice = path.string();
        Click(id::kSaveAsFile);
    }

    // Set All (the unit read, the record sent, the read-back), and the record as the controller
    // then holds it. `sent`: the Set All frame.
    ConfigRecord SetAllAndReadController(Bytes* sent = nullptr) {
        const auto before = Frames().size();
        Click(id::kSetAll);
        EXPECT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
        const auto frames = FramesAfter(before);
        EXPECT_EQ(frames.size(), 3U);
        if (sent != nullptr && frames.size() >= 2) {
            *sent = frames[1];
        }
        return Sim().Snapshot().record;
    }

    ChosenFile dialogs_;
    ScratchDir dir_;
};

// --- Save As File --------------------------------------------------------------------------

// The analog list is empty in PWM mode: its line takes the record's value, never 255; the
// threshold lists stand without a selection, and their lines take the record's thresholds as
// positions in the Analog Sensor lists: a file is a whole configuration.
TEST_F(FileActions, SaveWritesTheSelectionsAsElevenLinesAndCopiesThemIntoTheRecord) {
    GetAll();
    // The panel as Get All left it (PWM, analog list empty, thresholds cleared), with two
    // selections of the technician's own.
    Dlg().Core().View().SelectIndex(id::kStartRunTime, 3);
    Dlg().Core().View().SelectIndex(id::kPwmOutputFrequency, 5);
    ASSERT_EQ(Selected(id::kIgnitionInput), 1);
    ASSERT_EQ(Selected(id::kInputSelection), 1);
    ASSERT_EQ(Selected(id::kAnalogSelection), -1);
    ASSERT_EQ(Selected(id::kPwmInputFrequency), 1);
    Dlg().Core().View().SelectIndex(id::kCanInput, 0);
    ASSERT_EQ(Selected(id::kOverrideInput), 0);
    ASSERT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
    ASSERT_EQ(Selected(id::kStartThreshold), -1);
    ASSERT_EQ(Selected(id::kFullSpeedThreshold), -1);
    const auto frames = Frames().size();

    SaveAsFile(dir_ / "example.QMT");

    EXPECT_EQ(ReadFile(dir_ / "example.QMT"),
              "1\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n3\r\n5\r\n12\r\n5\r\n");
    // Bytes 2 to 10 from the lists; thresholds and reserved bytes as Get All delivered them.
    EXPECT_EQ(Dlg().Record(), With(sim::DefaultRecord(), {{RecordByte::StartRunTime, 3},
                                                          {RecordByte::PwmOutputFrequency, 5}}));
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_TRUE(NothingSentSince(frames));
    ASSERT_EQ(dialogs_.requests.size(), 1U);
    const auto& asked = dialogs_.requests.front();
    EXPECT_EQ(asked.owner, &Dlg());
    EXPECT_EQ(asked.filterName, "CONFIG");
    EXPECT_EQ(asked.suffix, "QMT");
    EXPECT_EQ(asked.initialName, "untitled");
}

TEST_F(FileActions, SetAllAfterSaveSendsTheSavedSelections) {
    SwitchSource(0);
    GetAll();
    ASSERT_EQ(SelectedText(id::kStartThreshold), "100 degrees");
    // Picked without sending, so only the file and the record can carry them.
    Dlg().Core().View().SelectIndex(id::kStartThreshold, 0);  // 75 degrees
    Dlg().Core().View().SelectIndex(id::kStartRunTime, 3);
    Dlg().Core().View().SelectIndex(id::kOverrideInput, 1);
    Dlg().Core().View().SelectIndex(id::kCanInput, 0);

    SaveAsFile(dir_ / "analog.QMT");
    ASSERT_EQ(ReadFile(dir_ / "analog.QMT"),
              "1\r\n0\r\n0\r\n1\r\n0\r\n1\r\n0\r\n3\r\n0\r\n12\r\n2\r\n");

    auto expected = With(sim::DefaultRecord(), {{RecordByte::InputSelection, 0},
                                                {RecordByte::StartThreshold, 75},
                                                {RecordByte::StartRunTime, 3},
                                                {RecordByte::OverrideInput, 1}});
    Bytes sent;
    EXPECT_EQ(SetAllAndReadController(&sent), expected);
    EXPECT_EQ(sent, SetAllFrame(expected));
}

// Connect, Open File with a file without lines or with only some, Set All: the record sent is
// the unit's own, read just before, with the file's lines put in; its reserved bytes are the
// unit's (11 22 33 44), never zeros. Twice in a row, so that the second Set All is not taken for
// done by the first one's outcome. The file is loaded only once the user keeps the controller's
// values for the lines it lacks, and the summary counts only what the file gave.
TEST_F(FileActions, SetAllAfterOpeningAnEmptyOrShortFileKeepsTheUnitsOwnValues) {
    struct PartFile {
        const char* text;
        ByteChanges changes;
        std::string question;
        const char* summary;
    };
    const PartFile files[] = {
        {"",
         {},
         "The file gives " + test_support::OfAllParameters(0) +
             " lines. Keep the controller's values for the others?",
         "Set All: 0 of 0 given parameters taken; Ignition Input, Input Selection, Analog "
         "Selection, PWM Input Frequency, CAN Input, Override Input, PWM Input Inverted, Motor "
         "Start Run Time, Motor Start (50% Speed), Motor 100% Speed, PWM Output Frequency not in "
         "the file, the controller's kept"},
        {"0\r\n",
         {{RecordByte::IgnitionInput, 0}},
         "The file gives " + test_support::OfAllParameters(1) +
             " lines. Keep the controller's values for the others?",
         "Set All: 1 of 1 given parameters taken; Input Selection, Analog Selection, PWM Input "
         "Frequency, CAN Input, Override Input, PWM Input Inverted, Motor Start Run Time, Motor "
         "Start (50% Speed), Motor 100% Speed, PWM Output Frequency not in the file, the "
         "controller's kept"},
    };
    ASSERT_EQ(sim::DefaultRecord().bytes[11], 0x11);
    for (const auto& [text, changes, question, summary] : files) {
        WriteFile(dir_ / "part.QMT", text);
        // Answered No: nothing is loaded.
        AnswerQuestions(false);
        const auto record = Dlg().Record();
        OpenFile(dir_ / "part.QMT");
        ASSERT_FALSE(Questions().empty());
        EXPECT_EQ(Questions().back(), question);
        EXPECT_EQ(Dlg().Record(), record);
        AnswerQuestions(true);
        OpenFile(dir_ / "part.QMT");
        const auto expected = With(sim::DefaultRecord(), changes);
        Bytes sent;
        EXPECT_EQ(SetAllAndReadController(&sent), expected) << text;
        EXPECT_EQ(sent, SetAllFrame(expected)) << text;
        EXPECT_EQ(Text(id::kStatus), summary);
    }
}

// A value outside its list is refused as fancfg-cli refuses it: the line and what it may hold,
// in a message box, and nothing loaded.
struct RefusedFileCase {
    const char* name;
    const char* text;
    const char* message;
};

class OpenFileRefused : public FileActions,
                        public ::testing::WithParamInterface<RefusedFileCase> {};

TEST_P(OpenFileRefused, NamesTheLineAndTheAllowedValuesAndLoadsNothing) {
    GetAll();
    const auto record = Dlg().Record();
    const int runTime = Selected(id::kStartRunTime);
    WriteFile(dir_ / "bad.QMT", GetParam().text);
    AnswerQuestions(true);

    OpenFile(dir_ / "bad.QMT");

    EXPECT_THAT(Messages(), ::testing::ElementsAre(GetParam().message));
    EXPECT_EQ(Dlg().Record(), record);
    EXPECT_EQ(Selected(id::kStartRunTime), runTime);
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility");
    // Set All then writes what the controller gave, not the file.
    EXPECT_EQ(SetAllAndReadController(), sim::DefaultRecord());
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
}

const RefusedFileCase kRefusedFileCases[] = {
    {"IgnitionSevenRunTimeNinetyNine", "7\n1\n0\n1\n0\n0\n0\n99\n-1\n-1\n2\n",
     "bad.QMT cannot be loaded: line 1 (IgnitionInput) is 7, which names no item of its list; "
     "allowed: 255 (no selection: the unit's value is kept), 0 Disabled, 1 Enabled. Nothing was "
     "loaded."},
    {"RunTimeThreeHundred", "1\n1\n0\n1\n0\n0\n0\n300\n-1\n-1\n2\n",
     "bad.QMT cannot be loaded: line 8 (StartRunTime) is 300, which names no item of its list; "
     "allowed: 255 (no selection: the unit's value is kept), 0 0.25s, 1 0.5s, 2 0.75s, 3 1.0s. "
     "Nothing was loaded."},
    {"ShortAndPastTheList", "1\n5\n",
     "bad.QMT cannot be loaded: line 2 (InputSelection) is 5, which names no item of its list; "
     "allowed: 255 (no selection: the unit's value is kept), 0 Analog Sensor, 1 PWM, 2 CAN. "
     "Nothing was loaded."},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenFileRefused, ::testing::ValuesIn(kRefusedFileCases),
                         CaseName());

TEST_F(FileActions, SaveWithoutTheCapitalExtensionWritesNothing) {
    GetAll();
    Dlg().Core().View().SelectIndex(id::kStartRunTime, 3);
    const auto record = Dlg().Record();
    WriteFile(dir_ / "kept.qmt", "old text");

    for (const char* name : {"kept.qmt", "new.qmt", "new.Qmt", "new.QMT.bak", "new"}) {
        SaveAsFile(dir_ / name);
    }

    EXPECT_THAT(NamesIn(dir_.Path()), ::testing::ElementsAre("kept.qmt"));
    EXPECT_EQ(ReadFile(dir_ / "kept.qmt"), "old text");
    EXPECT_EQ(Dlg().Record(), record);
    // Each refusal is said: a silent one looks like a save.
    EXPECT_THAT(
        Messages(),
        ::testing::Each(std::string("Configuration files end in .QMT; nothing was saved.")));
    EXPECT_EQ(Messages().size(), 5U);
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility");
}

TEST_F(FileActions, CancelledDialogsChangeNothing) {
    dialogs_.choice.reset();
    const auto record = Dlg().Record();

    Click(id::kOpenFile);
    Click(id::kSaveAsFile);

    ASSERT_EQ(dialogs_.requests.size(), 2U);
    EXPECT_FALSE(dialogs_.requests[0].initialName.has_value());  // the open dialog
    EXPECT_EQ(dialogs_.requests[0].filterName, "CONFIG");
    EXPECT_EQ(dialogs_.requests[0].suffix, "QMT");
    EXPECT_TRUE(NamesIn(dir_.Path()).empty());
    EXPECT_EQ(Dlg().Record(), record);
    EXPECT_FALSE(Enabled(id::kSetAll));
    EXPECT_EQ(Text(id::kFirmwareVersion), "FW1.3");
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
}

// A controller that never answers: Get All empties the lists and nothing fills them again.
class UnreadableGetAll : public FileActions {
  protected:
    UnreadableGetAll() { simOptions.dropReplies = true; }
    void SetUp() override {
        ConnectedPanel::SetUp();
        ASSERT_TRUE(OpenPort());
        ASSERT_TRUE(WaitForFrames(1));
        Click(id::kGetAll);
        ASSERT_TRUE(WaitForFrames(2));
        PumpFor(3 * panelOptions.serial.timing.readWindow);
    }
};

TEST_F(UnreadableGetAll, SaveAsNamesTheRowsNotReportedAndWritesNothingUnlessTold) {
    SaveAsFile(dir_ / "unread.QMT");
    ASSERT_EQ(Questions().size(), 1U);
    EXPECT_THAT(Questions().front(),
                ::testing::HasSubstr("The controller has not reported Ignition Input, Input "
                                     "Selection, Analog Selection"));
    EXPECT_FALSE(fs::exists(dir_ / "unread.QMT"));

    // Told to, it writes the values last read (none yet: the record's), never a 255.
    AnswerQuestions(true);
    SaveAsFile(dir_ / "unread.QMT");
    const std::string text = ReadFile(dir_ / "unread.QMT");
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("255")));
}

// A name the save refuses is said at once: no question about values for a file never written.
TEST_F(UnreadableGetAll, SaveAsRefusesAWrongExtensionBeforeAskingAboutUnreportedRows) {
    AnswerQuestions(true);
    SaveAsFile(dir_ / "unread.qmt");
    EXPECT_THAT(Questions(), ::testing::IsEmpty());
    EXPECT_THAT(
        Messages(),
        ::testing::ElementsAre(std::string("Configuration files end in .QMT; nothing was saved.")));
    EXPECT_TRUE(NamesIn(dir_.Path()).empty());
}

// A failed save reports its cause and leaves both the old file and the record as they were.
class FailedSave : public FileActions {
  protected:
    void SetUp() override {
        FileActions::SetUp();
        GetAll();
        Dlg().Core().View().SelectIndex(id::kStartRunTime, 3);
        record_ = Dlg().Record();
        fs::create_directory(dir_ / "folder");
        target_ = dir_ / "folder" / "kept.QMT";
        WriteFile(target_, kOldText);
        fs::permissions(target_, fs::perms(0666));
    }

    void ExpectNothingChanged(const std::string& message) {
        EXPECT_THAT(Messages(), ::testing::ElementsAre(message));
        EXPECT_EQ(ReadFile(target_), kOldText);
        EXPECT_THAT(NamesIn(target_.parent_path()), ::testing::ElementsAre("kept.QMT"));
        EXPECT_EQ(Dlg().Record(), record_);
    }

    static constexpr std::string_view kOldText = "0\r\n2\r\n";
    ConfigRecord record_;
    fs::path target_;
};

// Files are checked against the thread's file-system identity: dropping it to nobody for this
// thread alone lets a test run by root meet the permission check too.
class AsNobody {
  public:
    AsNobody() : previous_(::setfsuid(kNobody)) {}
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    ~AsNobody() { ::setfsuid(static_cast<uid_t>(previous_)); }

  private:
    static constexpr uid_t kNobody = 65534;
    int previous_;
};

TEST_F(FailedSave, InAFolderWithoutWritePermissionReportsAccessDenied) {
    fs::permissions(target_.parent_path(), fs::perms(0555));
    {
        const AsNobody nobody;
        const fs::path probe = target_.parent_path() / "probe";
        if (std::ofstream(probe).is_open()) {
            fs::remove(probe);
            GTEST_SKIP() << "this user may write into a read-only folder";
        }
        SaveAsFile(target_);
    }
    ExpectNothingChanged(CauseMessage(5, "Permission denied: this user may not use " +
                                             Quoted(target_) + "; the file and its folder " +
                                             Quoted(target_.parent_path()) +
                                             " must allow it, or choose another place."));
}

TEST_F(FailedSave, OpeningAFileThisUserMayNotReadSaysPermissionDenied) {
    fs::permissions(target_, fs::perms(0600));
    {
        const AsNobody nobody;
        if (std::ifstream(target_).is_open()) {
            GTEST_SKIP() << "this user may read a file only its owner may";
        }
        OpenFile(target_);
    }
    EXPECT_THAT(Messages(),
                ::testing::ElementsAre(CauseMessage(
                    5, "Permission denied: this user may not use " + Quoted(target_) +
                           "; the file and its folder " + Quoted(target_.parent_path()) +
                           " must allow it, or choose another place.")));
    EXPECT_EQ(Dlg().Record(), record_);
}

// Writes to regular files stop short at a size limit; the limit is the process's, for the
// duration of one save.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit previous_{};
    sighandler_t oldHandler_;
};

TEST_F(FailedSave, AWriteThatStopsPartWayReportsDiskFull) {
    {
        const FileSizeLimit limit(8);
        SaveAsFile(target_);
    }
    ExpectNothingChanged(
        CauseMessage(13, "The file would grow past the size this user may write."));
}

// A disk with no room left: a tmpfs of its own, filled up before the save.
TEST_F(FailedSave, OnAFullDiskSaysSo) {
    const fs::path folder = target_.parent_path();
    fs::remove(target_);
    journal::testing::TmpfsMount mount(folder, "size=64k");
    if (!mount.Mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs to fill: " << mount.Why();
    }
    WriteFile(target_, kOldText);
    {
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            filler.flush();
        }
    }
    SaveAsFile(target_);
    EXPECT_THAT(Messages(), ::testing::ElementsAre(CauseMessage(13, "The disk is full.")));
    EXPECT_EQ(ReadFile(target_), kOldText);
    EXPECT_EQ(Dlg().Record(), record_);
}

// --- Open File -----------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    const char* text;
    ByteChanges changes;                        // to the record Get All delivered
    std::vector<std::pair<int, int>> selected;  // list -> selected position after the load
};

class OpenFileContents : public FileActions, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFileContents, LoadIntoTheRecordAndMirrorsAndLayThePanelOut) {
    const auto& c = GetParam();
    AnswerQuestions(true);  // "Load anyway?" for the files with lines that are not numbers
    GetAll();  // PWM; Ignition 1, Override 0, PWM input 1, CAN 0, run time 1, PWM output 2
    constexpr int kCanSelected = 0;
    Dlg().Core().View().SelectIndex(id::kCanInput, kCanSelected);
    const auto frames = Frames().size();
    WriteFile(dir_ / "loaded.QMT", c.text);

    OpenFile(dir_ / "loaded.QMT");

    const auto expected = With(sim::DefaultRecord(), c.changes);
    EXPECT_EQ(Dlg().Record(), expected);
    EXPECT_EQ(Dlg().Core().InputSource(), expected[RecordByte::InputSelection]);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::CanInput).value,
              expected[RecordByte::CanInput]);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value,
              expected[RecordByte::PwmInputInverted]);
    EXPECT_EQ(Dlg().IsChecked(id::kPwmInputInverted), expected[RecordByte::PwmInputInverted] == 1);
    for (const auto& [list, position] : c.selected) {
        EXPECT_EQ(Selected(list), position) << "list " << list;
    }
    // The CAN Input list shows the file's value like every other list (none past its items);
    // without that line it keeps its selection.
    const std::uint8_t can = expected[RecordByte::CanInput];
    EXPECT_EQ(Selected(id::kCanInput), can < 2 ? can : -1);
    static_assert(kCanSelected == sim::DefaultRecord()[RecordByte::CanInput]);
    EXPECT_TRUE(Enabled(id::kSetAll));
    EXPECT_TRUE(Enabled(id::kGetAll));
    EXPECT_EQ(Text(id::kFirmwareVersion), Blanks(7));
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_TRUE(NothingSentSince(frames));
}

const OpenCase kOpenCases[] = {
    // 255 and -1 give no value: the record keeps what it held, the list shows no selection.
    {"ExampleWithCrLf",
     "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n",
     {{RecordByte::StartRunTime, 3}, {RecordByte::PwmOutputFrequency, 5}},
     {{id::kIgnitionInput, 1},
      {id::kInputSelection, 1},
      {id::kPwmInputFrequency, 1},
      {id::kOverrideInput, 0},
      {id::kStartRunTime, 3},
      {id::kPwmOutputFrequency, 5},
      {id::kStartThreshold, -1},
      {id::kFullSpeedThreshold, -1}}},
    {"LineFeedsOnlyAnd255LeavesNoSelection",
     "0\n0\n255\n2\n1\n1\n1\n2\n-1\n-1\n4\n",
     {{RecordByte::IgnitionInput, 0},
      {RecordByte::InputSelection, 0},
      {RecordByte::PwmInputFrequency, 2},
      {RecordByte::CanInput, 1},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 2},
      {RecordByte::PwmOutputFrequency, 4}},
     {{id::kIgnitionInput, 0},
      {id::kInputSelection, 0},
      {id::kAnalogSelection, -1},
      {id::kOverrideInput, 1},
      {id::kStartRunTime, 2},
      {id::kPwmOutputFrequency, 4},
      {id::kStartThreshold, -1},
      {id::kFullSpeedThreshold, -1}}},
    {"FewerLinesChangeOnlyTheirParameters",
     "0\n2",
     {{RecordByte::IgnitionInput, 0}, {RecordByte::InputSelection, 2}},
     {{id::kIgnitionInput, 0},
      {id::kInputSelection, 2},
      {id::kStartRunTime, -1},
      {id::kPwmOutputFrequency, 2}}},
    {"EmptyFileChangesNoParameter",
     "",
     {},
     {{id::kIgnitionInput, 1},
      {id::kInputSelection, 1},
      {id::kPwmInputFrequency, 1},
      {id::kStartRunTime, 1},
      {id::kPwmOutputFrequency, 2}}},
    {"LinesAfterTheEleventhIgnored",
     "1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n-1\r\n3\r\n2\r\n2\r\n",
     {{RecordByte::PwmInputFrequency, 0},
      {RecordByte::StartRunTime, 0},
      {RecordByte::PwmOutputFrequency, 3}},
     {{id::kPwmInputFrequency, 0}, {id::kStartRunTime, 0}, {id::kPwmOutputFrequency, 3}}},
    // A value past its list is refused (OpenFileRefused); these all name items.
    {"LooseNumbersEmptyLinesAndLetters",
     "\nabc\n  2\n2x\n0x\n 1x\n1\n\n-1\n-1\n 3\n",
     {{RecordByte::IgnitionInput, 0},
      {RecordByte::InputSelection, 0},
      {RecordByte::AnalogSelection, 2},
      {RecordByte::PwmInputFrequency, 2},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 0},
      {RecordByte::PwmOutputFrequency, 3}},
     {{id::kIgnitionInput, 0},
      {id::kInputSelection, 0},
      {id::kAnalogSelection, 2},
      {id::kOverrideInput, 1},
      {id::kStartRunTime, 0},
      {id::kPwmOutputFrequency, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenFileContents, ::testing::ValuesIn(kOpenCases), CaseName());

// The threshold lines name positions in the Analog Sensor lists, whatever layout the panel showed
// before and whatever the file's mode: a PWM file's thresholds go into the record too, though
// its layout shows none.
struct ThresholdCase {
    const char* name;
    int sourceBefore;
    const char* fileMode;         // line 2
    std::uint8_t startThreshold;  // record byte 0 afterwards
    const char* startText;
    int startSelected;  // after the layout
};

class OpenFileThresholds : public FileActions,
                           public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(OpenFileThresholds, ResolveAgainstTheListsOfTheFilesInputMode) {
    const auto& c = GetParam();
    GetAll();
    SwitchSource(c.sourceBefore);
    // Line 9 names "85 degrees" in the Analog Sensor list; line 10 holds no selection.
    WriteFile(dir_ / "thresholds.QMT",
              std::string("1\n") + c.fileMode + "\n0\n1\n0\n0\n0\n0\n2\n-1\n3\n");

    OpenFile(dir_ / "thresholds.QMT");

    const auto& record = Dlg().Record();
    EXPECT_EQ(record[RecordByte::StartThreshold], c.startThreshold);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).itemText, c.startText);
    EXPECT_EQ(Selected(id::kStartThreshold), c.startSelected);
    // No item: no selection, mirror 255, no text, and the record keeps the threshold it had.
    EXPECT_EQ(record[RecordByte::FullSpeedThreshold], 160);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).value, 255);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).itemText, "");
    EXPECT_EQ(Selected(id::kFullSpeedThreshold), -1);
    // The line after them and the later steps still ran.
    EXPECT_EQ(record[RecordByte::PwmOutputFrequency], 3);
    EXPECT_EQ(Selected(id::kPwmOutputFrequency), 3);
    EXPECT_TRUE(Enabled(id::kSetAll));
    if (c.startSelected >= 0) {  // the Analog Sensor layout of a loaded file
        EXPECT_EQ(Items(id::kStartThreshold), protocol::StartThresholdItems());
    }
}

const ThresholdCase kThresholdCases[] = {
    {"AnalogFileAfterTheAnalogLayout", 0, "0", 85, "85 degrees", 2},
    {"AnalogFileAfterThePwmLayout", 1, "0", 85, "85 degrees", 2},
    {"PwmFileAfterTheAnalogLayout", 0, "1", 85, "85 degrees", -1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, OpenFileThresholds, ::testing::ValuesIn(kThresholdCases),
                         CaseName());

// Files that cannot be loaded: a message, and the panel and record as they were.
struct OpenFailureCase {
    const char* name;
    std::string (*message)(const fs::path& file);
    fs::path (*prepare)(const fs::path& dir);  // returns the file to open
};

class OpenFileFailures : public FileActions,
                         public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFileFailures, ReportAndChangeNothing) {
    const auto& c = GetParam();
    const fs::path path = c.prepare(dir_.Path());
    const auto record = Dlg().Record();
    const auto ignition = Dlg().Core().Shown(protocol::RecordByte::IgnitionInput).value;

    OpenFile(path);

    EXPECT_THAT(Messages(), ::testing::ElementsAre(c.message(path)));
    EXPECT_EQ(Dlg().Record(), record);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::IgnitionInput).value, ignition);
    EXPECT_FALSE(Enabled(id::kSetAll));
    EXPECT_EQ(Text(id::kFirmwareVersion), "FW1.3");
}

const OpenFailureCase kOpenFailureCases[] = {
    {"LowerCaseExtension", [](const fs::path&) { return std::string("Error Opening File"); },
     [](const fs::path& dir) {
         WriteFile(dir / "lower.qmt", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
         return dir / "lower.qmt";
     }},
    {"MissingFile", [](const fs::path&) { return CauseMessage(2, "The file does not exist."); },
     [](const fs::path& dir) { return dir / "missing.QMT"; }},
    {"MissingFolder",
     [](const fs::path& file) {
         return CauseMessage(3, "The folder " + Quoted(file.parent_path()) + " does not exist.");
     },
     [](const fs::path& dir) { return dir / "gone" / "missing.QMT"; }},
    {"Folder",
     [](const fs::path& file) {
         return CauseMessage(5, Quoted(file) + " is a folder, not a file.");
     },
     [](const fs::path& dir) {
         fs::create_directory(dir / "folder.QMT");
         return dir / "folder.QMT";
     }},
    // This process's own memory reads as a regular file whose first read fails.
    {"ReadFails",
     [](const fs::path&) { return CauseMessage(1, "The disk reported an input/output error."); },
     [](const fs::path& dir) {
         fs::create_symlink("/proc/self/mem", dir / "memory.QMT");
         return dir / "memory.QMT";
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenFileFailures, ::testing::ValuesIn(kOpenFailureCases),
                         CaseName());

TEST_F(FileActions, ResetResultColumnSwitchesOffAndBlanksAllButTheInvertedResult) {
    constexpr std::array kSwitchedOff{
        id::kVerifyIgnitionInput,      id::kVerifyInputSelection,     id::kVerifyAnalogSelection,
        id::kVerifyStartRunTime,       id::kVerifyPwmInputFrequency,  id::kVerifyCanInput,
        id::kVerifyOverrideInput,      id::kVerifyPwmInputInverted,   id::kVerifyStartThreshold,
        id::kVerifyFullSpeedThreshold, id::kVerifyPwmOutputFrequency, id::kIgnitionInputResult,
        id::kInputSelectionResult,     id::kAnalogSelectionResult,    id::kStartRunTimeResult,
        id::kPwmInputFrequencyResult,  id::kCanInputResult,           id::kOverrideInputResult,
        id::kStartThresholdResult,     id::kFullSpeedThresholdResult, id::kPwmOutputFrequencyResult,
    };
    constexpr std::array kBlanked{
        id::kIgnitionInputResult,      id::kInputSelectionResult,    id::kAnalogSelectionResult,
        id::kStartRunTimeResult,       id::kPwmInputFrequencyResult, id::kCanInputResult,
        id::kOverrideInputResult,      id::kStartThresholdResult,    id::kFullSpeedThresholdResult,
        id::kPwmOutputFrequencyResult, id::kFirmwareVersion,
    };
    for (const int control : kSwitchedOff) {
        Dlg().EnableControl(control, true);
    }
    for (const int text : kBlanked) {
        Dlg().SetText(text, "marker");
    }
    Dlg().EnableControl(id::kPwmInputInvertedResult, true);
    Dlg().SetText(id::kPwmInputInvertedResult, "Yes");

    Dlg().Core().ResetResultColumn();

    for (const int control : kSwitchedOff) {
        EXPECT_FALSE(Enabled(control)) << control;
    }
    for (const int text : kBlanked) {
        EXPECT_EQ(Text(text), Blanks(7)) << text;
    }
    EXPECT_TRUE(Enabled(id::kPwmInputInvertedResult));
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "Yes");
}

// --- both ways -----------------------------------------------------------------------------

TEST_F(FileActions, RoundTripRestoresTheControllerAfterThePortWasReopened) {
    SwitchSource(0);
    GetAll();
    SaveAsFile(dir_ / "controller.QMT");
    ASSERT_THAT(Messages(), ::testing::IsEmpty());
    const ConfigRecord saved = Dlg().Record();

    // The controller is changed meanwhile, and the panel disconnected and connected again.
    // One request at a time: a request not yet written gives way to the next.
    auto before = Frames().size();
    Choose(id::kStartRunTime, 3);
    ASSERT_TRUE(WaitForFrames(before + 1));
    Choose(id::kPwmOutputFrequency, 5);
    ASSERT_TRUE(WaitForFrames(before + 2));
    ASSERT_NE(Sim().Snapshot().record, saved);
    ASSERT_TRUE(ClosePort());
    before = Frames().size();
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(WaitForFrames(before + 1));
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));

    OpenFile(dir_ / "controller.QMT");
    const ConfigRecord controller = SetAllAndReadController();

    EXPECT_THAT(Messages(), ::testing::IsEmpty());
    EXPECT_TRUE(std::equal(controller.bytes.begin(),
                           controller.bytes.begin() + protocol::kParameterCount,
                           saved.bytes.begin()));
    EXPECT_EQ(Selected(id::kInputSelection), 0);
}

// --- the panel and fancfg-cli --------------------------------------------------------------

// The panel's Open File + Set All and fancfg-cli's write are one exchange: two identical units
// written from the same file, one each way, end holding the same record. Every line the file
// gives is written, whatever its input mode; a line it lacks leaves the unit's value both ways.
struct SameRecordCase {
    const char* name;
    const char* text;
    bool partial;
    ByteChanges changes;  // to the record both units start with
};

class SetAllAndTheCliWrite : public FileActions,
                             public ::testing::WithParamInterface<SameRecordCase> {};

TEST_P(SetAllAndTheCliWrite, LeaveTheSameRecordOnIdenticalUnits) {
    const auto& c = GetParam();
    const auto file = dir_ / "same.QMT";
    WriteFile(file, c.text);
    const auto other = StartSimulator();
    ASSERT_EQ(other->Snapshot().record, Sim().Snapshot().record);

    AnswerQuestions(true);  // the part file: keep the controller's values for the other lines
    OpenFile(file);
    ASSERT_THAT(Messages(), ::testing::IsEmpty());
    const ConfigRecord byPanel = SetAllAndReadController();

    std::vector<std::string> args{"write",     file.string(), "--port", other->DevicePath(),
                                  "--journal", "none"};
    if (c.partial) {
        args.emplace_back("--partial");
    }
    const cli::test::CliRun run = cli::test::RunTool(args);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(other->Snapshot().record, byPanel);
    EXPECT_EQ(byPanel, With(sim::DefaultRecord(), c.changes));
}

const SameRecordCase kSameRecordCases[] = {
    {"AnalogSensorFile",
     "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n",
     false,
     {{RecordByte::InputSelection, 0},
      {RecordByte::AnalogSelection, 2},
      {RecordByte::PwmInputFrequency, 2},
      {RecordByte::CanInput, 1},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 3},
      {RecordByte::StartThreshold, 110},
      {RecordByte::FullSpeedThreshold, 150},
      {RecordByte::PwmOutputFrequency, 4}}},
    {"PwmFile",
     "0\r\n1\r\n1\r\n2\r\n1\r\n1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
     false,
     {{RecordByte::IgnitionInput, 0},
      {RecordByte::AnalogSelection, 1},
      {RecordByte::PwmInputFrequency, 2},
      {RecordByte::CanInput, 1},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 2},
      {RecordByte::StartThreshold, 90},
      {RecordByte::FullSpeedThreshold, 120},
      {RecordByte::PwmOutputFrequency, 5}}},
    // The thresholds hold no selection: both units keep their own.
    {"CanFile",
     "1\r\n2\r\n1\r\n0\r\n1\r\n1\r\n1\r\n3\r\n-1\r\n-1\r\n3\r\n",
     false,
     {{RecordByte::InputSelection, 2},
      {RecordByte::AnalogSelection, 1},
      {RecordByte::PwmInputFrequency, 0},
      {RecordByte::CanInput, 1},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 3},
      {RecordByte::PwmOutputFrequency, 3}}},
    {"PartFile", "0\n2\n", true, {{RecordByte::IgnitionInput, 0}, {RecordByte::InputSelection, 2}}},
};

INSTANTIATE_TEST_SUITE_P(Files, SetAllAndTheCliWrite, ::testing::ValuesIn(kSameRecordCases),
                         CaseName());

// For each input mode, a file that differs in every line from what two units hold: the panel's
// Open File, Set All and Compare with File on one, fancfg-cli's write, verify and diff on the
// other. Both end with the same record, and every tool says it matches the file.
struct WholeFileCase {
    const char* name;
    const char* start;   // what both units are given first
    const char* text;    // the file, every line different from `start`
    ByteChanges record;  // what both units then hold, beside the default's reserved bytes
};

class OneFileTwoUnits : public FileActions, public ::testing::WithParamInterface<WholeFileCase> {
  protected:
    static std::string AllTaken() {
        const std::string n = std::to_string(protocol::kParameterCount);
        return "Set All: " + n + " of " + n + " taken";
    }
    static std::string NoneDiffer() {
        return "0 of " + std::to_string(protocol::kParameterCount) + " parameters differ";
    }
};

TEST_P(OneFileTwoUnits, LeavesTheSameRecordAndEveryToolSaysItMatches) {
    const auto& c = GetParam();
    const auto start = dir_ / "start.QMT";
    const auto file = dir_ / "whole.QMT";
    WriteFile(start, c.start);
    WriteFile(file, c.text);
    const auto other = StartSimulator();
    const auto cli = [&](const char* subcommand, const fs::path& path) {
        return cli::test::RunTool(
            {subcommand, path.string(), "--port", other->DevicePath(), "--journal", "none"});
    };

    OpenFile(start);
    SetAllAndReadController();
    ASSERT_EQ(cli("write", start).status, 0);
    ASSERT_EQ(other->Snapshot().record, Sim().Snapshot().record);
    // The file differs from both units in every line.
    const cli::test::CliRun before = cli("diff", file);
    ASSERT_EQ(before.status, 1);
    ASSERT_THAT(before.out, ::testing::HasSubstr(
                                std::to_string(protocol::kParameterCount) + " of " +
                                std::to_string(protocol::kParameterCount) + " parameters differ"));

    OpenFile(file);
    ASSERT_THAT(Messages(), ::testing::IsEmpty());
    const ConfigRecord byPanel = SetAllAndReadController();
    EXPECT_EQ(Text(id::kStatus), AllTaken());
    const cli::test::CliRun written = cli("write", file);
    EXPECT_EQ(written.status, 0) << written.out << written.err;
    EXPECT_THAT(written.out, ::testing::HasSubstr(AllTaken() + "\n"));

    EXPECT_EQ(byPanel, With(sim::DefaultRecord(), c.record));
    EXPECT_EQ(other->Snapshot().record, byPanel);
    const cli::test::CliRun verified = cli("verify", file);
    EXPECT_EQ(verified.status, 0) << verified.out;
    const cli::test::CliRun diffed = cli("diff", file);
    EXPECT_EQ(diffed.status, 0) << diffed.out;
    EXPECT_THAT(diffed.out, ::testing::HasSubstr(NoneDiffer()));

    dialogs_.choice = file.string();
    Dlg().OnCompareWithFile();
    CompareWindow* window = Dlg().CompareWindowIfOpen();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(
        PumpUntil([window] { return window->Status().empty() && !window->Summary().empty(); }));
    EXPECT_EQ(window->Summary(), NoneDiffer());
}

// Line order: Ignition, Input Selection, Analog Selection, PWM Input Frequency, CAN Input,
// Override, Inverted, Run Time, the two threshold positions, PWM Output Frequency.
constexpr const char* kAnalogWhole = "0\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n";
constexpr const char* kPwmWhole = "1\n1\n1\n0\n0\n0\n0\n2\n0\n24\n5\n";
constexpr const char* kCanWhole = "1\n2\n0\n0\n0\n0\n0\n0\n3\n2\n0\n";

const WholeFileCase kWholeFileCases[] = {
    {"AnalogSensor",
     kPwmWhole,
     kAnalogWhole,
     {{RecordByte::IgnitionInput, 0},
      {RecordByte::InputSelection, 0},
      {RecordByte::AnalogSelection, 2},
      {RecordByte::PwmInputFrequency, 2},
      {RecordByte::CanInput, 1},
      {RecordByte::OverrideInput, 1},
      {RecordByte::PwmInputInverted, 1},
      {RecordByte::StartRunTime, 3},
      {RecordByte::StartThreshold, 110},
      {RecordByte::FullSpeedThreshold, 150},
      {RecordByte::PwmOutputFrequency, 4}}},
    {"Pwm",
     kAnalogWhole,
     kPwmWhole,
     {{RecordByte::IgnitionInput, 1},
      {RecordByte::InputSelection, 1},
      {RecordByte::AnalogSelection, 1},
      {RecordByte::PwmInputFrequency, 0},
      {RecordByte::CanInput, 0},
      {RecordByte::OverrideInput, 0},
      {RecordByte::PwmInputInverted, 0},
      {RecordByte::StartRunTime, 2},
      {RecordByte::StartThreshold, 75},
      {RecordByte::FullSpeedThreshold, 220},
      {RecordByte::PwmOutputFrequency, 5}}},
    {"Can",
     kAnalogWhole,
     kCanWhole,
     {{RecordByte::IgnitionInput, 1},
      {RecordByte::InputSelection, 2},
      {RecordByte::AnalogSelection, 0},
      {RecordByte::PwmInputFrequency, 0},
      {RecordByte::CanInput, 0},
      {RecordByte::OverrideInput, 0},
      {RecordByte::PwmInputInverted, 0},
      {RecordByte::StartRunTime, 0},
      {RecordByte::StartThreshold, 90},
      {RecordByte::FullSpeedThreshold, 110},
      {RecordByte::PwmOutputFrequency, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Modes, OneFileTwoUnits, ::testing::ValuesIn(kWholeFileCases), CaseName());

// --- files that are not what Save As writes ------------------------------------------------

struct NotNumbersCase {
    const char* name;
    const char* text;
    const char* question;  // null: none is asked
};

class OpenFileNotNumbers : public FileActions,
                           public ::testing::WithParamInterface<NotNumbersCase> {};

TEST_P(OpenFileNotNumbers, AskBeforeLoadingAndChangeNothingOnNo) {
    const auto& c = GetParam();
    GetAll();
    const ConfigRecord record = Dlg().Record();
    const auto selections = Items(id::kStartRunTime);
    const int runTime = Selected(id::kStartRunTime);
    WriteFile(dir_ / "fan.QMT", c.text);

    OpenFile(dir_ / "fan.QMT");  // answered No

    if (c.question == nullptr) {
        EXPECT_THAT(Questions(), ::testing::IsEmpty());
        EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility - fan.QMT");
        return;
    }
    EXPECT_THAT(Questions(), ::testing::ElementsAre(c.question));
    EXPECT_EQ(Dlg().Record(), record);
    EXPECT_EQ(Items(id::kStartRunTime), selections);
    EXPECT_EQ(Selected(id::kStartRunTime), runTime);
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility");

    AnswerQuestions(true);
    OpenFile(dir_ / "fan.QMT");
    EXPECT_EQ(Questions().size(), 2U);
    EXPECT_NE(Dlg().Record(), record);  // loaded by the leading-number rule, as before
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility - fan.QMT");
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
}

const NotNumbersCase kNotNumbersCases[] = {
    {"AsSavedWithBlanksAndSigns",
     " 0\r\n+1\r\n255 \r\n\t1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n", nullptr},
    {"Letters", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n",
     "Lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 11 of fan.QMT are not whole numbers; they would "
     "load as the number each starts with, or as 0.\n\nLoad anyway?"},
    {"OneDecimal", "1\n1\n0\n2.5\n0\n0\n0\n0\n-1\n-1\n0\n",
     "Line 4 of fan.QMT is not a whole number; it would load as the number it starts with, or as "
     "0.\n\nLoad anyway?"},
    {"AnEmptyLineAndATail", "0\n\n0\n1 Hz\n0\n0\n0\n0\n-1\n-1\n0\n",
     "Lines 2 and 4 of fan.QMT are not whole numbers; they would load as the number each starts "
     "with, or as 0.\n\nLoad anyway?"},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenFileNotNumbers, ::testing::ValuesIn(kNotNumbersCases),
                         CaseName());

TEST_F(FileActions, CaptionNamesTheFileLastSavedOrOpened) {
    GetAll();
    SaveAsFile(dir_ / "first.QMT");
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility - first.QMT");
    WriteFile(dir_ / "second.QMT", "1\n1\n");
    AnswerQuestions(true);  // a short file: the controller's values for the other lines
    OpenFile(dir_ / "second.QMT");
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility - second.QMT");
    // A file that was not loaded does not take the caption.
    OpenFile(dir_ / "missing.QMT");
    WriteFile(dir_ / "lower.qmt", "1\n");
    OpenFile(dir_ / "lower.qmt");
    EXPECT_EQ(Messages().size(), 2U);
    EXPECT_EQ(Dlg().windowTitle(), "Morvane Fan Configuration Utility - second.QMT");
}

TEST_F(FileActions, OpenedValuesCountAsChosen) {
    WriteFile(dir_ / "full.QMT", "1\n1\n255\n1\n0\n0\n0\n3\n-1\n-1\n5\n");
    ASSERT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));

    OpenFile(dir_ / "full.QMT");

    for (const int selector :
         {id::kIgnitionInput, id::kInputSelection, id::kPwmInputFrequency, id::kCanInput,
          id::kOverrideInput, id::kPwmInputInverted, id::kStartRunTime, id::kPwmOutputFrequency}) {
        EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(selector)) << selector;
    }
    // The lines holding no selection give no value: Set All keeps the controller's.
    for (const int selector :
         {id::kAnalogSelection, id::kStartThreshold, id::kFullSpeedThreshold}) {
        EXPECT_FALSE(Dlg().Core().m_valueMarks.IsGiven(selector)) << selector;
    }
    EXPECT_EQ(Selected(id::kCanInput), 0);

    // A short file vouches only for its own lines; the lists the layout refilled are defaults.
    WriteFile(dir_ / "short.QMT", "0\n1\n");
    AnswerQuestions(true);
    OpenFile(dir_ / "short.QMT");
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(id::kIgnitionInput));
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(id::kInputSelection));
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kPwmOutputFrequency));
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));
}

}  // namespace
}  // namespace fancfg::panel::testing
