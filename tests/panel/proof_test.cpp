// What the panel takes as the controller's word: only a well-formed reply. A value the user's
// change sent stays marked as sent until a reply shows it; a frozen controller leaves it so and
// the status line says no reply came; noise fills the panel at its fixed positions but confirms
// nothing and is never recorded as a read.

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <fstream>
#include <optional>

#include "journal/journal_location.h"
#include "panel/compare_window.h"
#include "panel_core/panel_journal.h"
#include "platform/file_dialogs.h"
#include "platform/muted_look.h"
#include "tests/panel/connected_panel.h"
#include "tests/serial/noise_peer.h"

namespace fancfg::panel::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kSentTip[] = "sent to the controller, not yet confirmed by its reply: use Verify";

class SentValues : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
        Click(id::kGetAll);
        ASSERT_TRUE(
            PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    }

    // What the technician sees of a row whose change went out: the muted look and its tip.
    ::testing::AssertionResult ShowsSent(int selector) {
        const QWidget& control = *Dlg().Control(selector);
        const auto& marks = Dlg().Core().m_valueMarks;
        if (marks.IsConfirmed(selector) || !marks.IsGiven(selector)) {
            return ::testing::AssertionFailure()
                   << selector << (marks.IsConfirmed(selector) ? " is confirmed" : " is not given");
        }
        if (!platform::IsMuted(control) || control.toolTip().toStdString() != kSentTip) {
            return ::testing::AssertionFailure()
                   << selector << " does not look sent: " << control.toolTip().toStdString();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SentValues, AChangeIsSentUntilTheControllersReplyShowsIt) {
    const auto before = Frames().size();
    Choose(id::kStartRunTime, 3);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_TRUE(ShowsSent(id::kStartRunTime));
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsGiven(id::kStartRunTime)) << "Set All still writes it";

    Click(id::kVerifyStartRunTime);
    ASSERT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    EXPECT_FALSE(platform::IsMuted(*Dlg().Control(id::kStartRunTime)));
    EXPECT_EQ(Selected(id::kStartRunTime), 3);
}

TEST_F(SentValues, AFrozenControllerLeavesChangesSentAndTheStatusLineSaysNoReply) {
    Sim().Stop();  // the controller hears no more and answers nothing, its line still there
    Choose(id::kStartRunTime, 3);
    Click(id::kPwmInputInverted);
    EXPECT_TRUE(ShowsSent(id::kStartRunTime));
    EXPECT_TRUE(ShowsSent(id::kPwmInputInverted));

    Click(id::kVerifyStartRunTime);
    ASSERT_TRUE(
        PumpUntil([this] { return Text(id::kStatus) == "COM1: no reply from the controller"; }));
    EXPECT_TRUE(ShowsSent(id::kStartRunTime));
    EXPECT_TRUE(ShowsSent(id::kPwmInputInverted));
}

class ChosenFile : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        return choice;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> choice;
};

// The panel on a peer that answers every request with noise.
class NoisyController : public PanelFixture {
  protected:
    NoisyController() {
        panelOptions.fileDialogs = &files_;
        panelOptions.journal = {journal::StoreKind::SqliteFile,
                                dir_.filePath("journal.sqlite3").toStdString()};
    }

    void OpenPeer() {
        TypePortName(peer_.Url());
        Click(id::kOpen);
        ASSERT_TRUE(PumpUntil([this] { return Dlg().Core().m_portOpen == 1; }));
    }

    // The journal's entries as the panel lists them.
    std::vector<journal::StoredEntry> Listed() {
        bool done = false;
        std::vector<journal::StoredEntry> listed;
        Dlg().Journal().List([&](std::vector<journal::StoredEntry> entries, const std::string&) {
            listed = std::move(entries);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return listed;
    }

    ChosenFile files_;
    QTemporaryDir dir_;
    serial::testing::NoisePeer peer_;
};

TEST_F(NoisyController, NoiseFillsThePanelButConfirmsNothingAndIsNeverRecordedAsARead) {
    OpenPeer();
    Click(id::kGetAll);
    // The fixed-position reading still lays the panel out: Set All is offered again.
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    ASSERT_TRUE(PumpUntil([this] {
        return Text(id::kStatus).find("unreadable") != std::string::npos;
    })) << Text(id::kStatus);
    for (const int selector : {id::kIgnitionInput, id::kInputSelection, id::kStartRunTime,
                               id::kOverrideInput, id::kPwmOutputFrequency}) {
        EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(selector)) << selector;
        EXPECT_TRUE(platform::IsMuted(*Dlg().Control(selector))) << selector;
    }
    Click(id::kVerifyIgnitionInput);
    ASSERT_TRUE(PumpUntil([this] {
        return Text(id::kStatus).find("2 unreadable") != std::string::npos;
    })) << Text(id::kStatus);
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kIgnitionInput));

    // Set All reads the unit first: noise is no record to write over it.
    Click(id::kSetAll);
    ASSERT_TRUE(PumpUntil([this] {
        return Text(id::kStatus) ==
               "Set All: the controller's answer was not readable; nothing was sent";
    })) << Text(id::kStatus);

    // Nor is noise compared with a file, or a file's rows sent on it.
    files_.choice = dir_.filePath("fan.QMT").toStdString();
    std::ofstream(*files_.choice) << "0\n1\n0\n1\n0\n0\n0\n3\n-1\n-1\n4\n";
    QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
    CompareWindow* window = Dlg().CompareWindowIfOpen();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([window] {
        return window->Status() == "Compare with File: the controller's answer was not readable";
    })) << window->Status();
    EXPECT_THAT(Listed(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace fancfg::panel::testing
