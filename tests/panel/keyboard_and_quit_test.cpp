// The keyboard on the live panel (shortcuts, the focus frame, the focus around a question) and
// quitting while the outputs are driven.

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/focus_frame.h"
#include "protocol/commands.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

// Answers nothing and notes which file dialog was asked for.
class NotedFileDialogs : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        // Requests are noted in call order and answered with nullopt, the same result as a
        // cancelled chooser, so a test sees the request without supplying a path.
        asked.emplace_back("open");
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        asked.emplace_back("save");
        return std::nullopt;
    }
    std::vector<std::string> asked;
};

class Keyboard : public ConnectedPanel {
  protected:
    // PanelFixture::SetUp copies panelOptions into the dialog it builds, so the pointer has to be
    // stored before SetUp runs. Set in a test body, it would come too late.
    Keyboard() { panelOptions.fileDialogs = &files; }
    void SetUp() override {
        ConnectedPanel::SetUp();
        Dlg().activateWindow();
        // Qt triggers window shortcuts in the active window. Without this wait a key could be lost
        // and look just like a disabled button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    }
    // The key event goes to the dialog itself and not to the focused child. Tab still moves on
    // from whichever child has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Dlg(), key, modifiers);
    }

    NotedFileDialogs files;
};

TEST_F(Keyboard, ShortcutsDoWhatTheirButtonDoesOnlyWhileItIsEnabled) {
    // Disconnected: the three buttons are disabled and their keys do nothing.
    Press(Qt::Key_O, Qt::ControlModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    Press(Qt::Key_F5);
    // A frame sent by mistake needs time to arrive, so events run for 200 ms before its absence is
    // checked.
    PumpFor(200ms);
    EXPECT_EQ(files.asked, std::vector<std::string>{});
    EXPECT_TRUE(Frames().empty());

    Connect();
    Press(Qt::Key_O, Qt::ControlModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    // The list was still empty before connecting, so exact equality also catches a shortcut that
    // fires twice.
    EXPECT_EQ(files.asked, (std::vector<std::string>{"open", "save"}));

    // Connecting has already sent frames, so the effect of F5 is measured from this count.
    const auto before = Frames().size();
    Press(Qt::Key_F5);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_GET_ALL, 0x00));
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); })) << "the reply was shown";

    // Captions and places are those of the template.
    EXPECT_EQ(Text(id::kOpenFile), "Open File");
    EXPECT_EQ(Text(id::kSaveAsFile), "Save As File");
    EXPECT_EQ(Text(id::kGetAll), "Get All");
    // The +1 is the F5 request itself; anything beyond it would be an unwanted second request.
    EXPECT_TRUE(NothingSentSince(before + 1));
}

TEST_F(Keyboard, FocusFrameSurroundsTheFocusedControlAndFollowsTab) {
    auto* frame = platform::FocusFrame::Of(Dlg());
    ASSERT_NE(frame, nullptr);
    QWidget* port = Dlg().Control(id::kPort);
    ASSERT_TRUE(PumpUntil([&] { return frame->Target() == port && frame->isVisible(); }))
        << "the first tab stop has the focus at start";
    // The frame reaches two pixels beyond the control on each side: a control at (10, 10) sized
    // 60x20 needs a frame at (8, 8) sized 64x24.
    EXPECT_EQ(frame->geometry(), port->geometry().adjusted(-2, -2, 2, 2));

    Press(Qt::Key_Tab);
    QWidget* open = Dlg().Control(id::kOpen);
    ASSERT_TRUE(PumpUntil([&] { return frame->Target() == open; }));
    EXPECT_EQ(frame->geometry(), open->geometry().adjusted(-2, -2, 2, 2));
    EXPECT_TRUE(frame->isVisible());
}

// What a screen reader is told has the focus in a window: the name of the focused object as the
// window's accessible interface gives it.
std::string FocusSpokenIn(QWidget& window) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface* focused = face != nullptr ? face->focusChild() : nullptr;
    // The focused object at the bottom of the chain of focused children.
    while (focused != nullptr && focused->focusChild() != nullptr &&
           focused->focusChild()->object() != focused->object()) {
        focused = focused->focusChild();
    }
    if (focused == nullptr || !focused->state().focused) {
        return "(nothing)";
    }
    return focused->text(QAccessible::Name).toStdString();
}

TEST_F(Keyboard, CancellingTheQuitQuestionGivesTheFocusBackAndItsButtonIsWhatIsSpoken) {
    Connect();
    Click(id::kAuxRelayOn);  // driven: quitting asks
    QWidget* getAll = Dlg().Control(id::kGetAll);
    getAll->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(PumpUntil([&] { return getAll->hasFocus(); }));
    Dlg().Messages().SetChooser({});  // the real question, not the fixture's answer

    std::string spokenInQuestion;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + test_support::kWaitDeadline;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool late = std::chrono::steady_clock::now() > deadline;
        if (box == nullptr || (!late && (!box->isActiveWindow() || box->focusWidget() == nullptr ||
                                         !box->focusWidget()->hasFocus()))) {
            return;  // not up yet
        }
        answer.stop();
        answered = !late;
        spokenInQuestion = FocusSpokenIn(*box);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Cancel")) {
                button->click();
                return;
            }
        }
        box->reject();
    });
    answer.start(10);
    Press(Qt::Key_Escape);

    ASSERT_TRUE(answered) << "the question came up and took the focus";
    EXPECT_TRUE(Dlg().isVisible()) << "Cancel keeps the panel";
    EXPECT_EQ(spokenInQuestion, "Switch Off and Quit") << "the default button has the focus";
    EXPECT_TRUE(PumpUntil([&] { return getAll->hasFocus(); }))
        << "the focus is back on the control that had it";
    EXPECT_EQ(FocusSpokenIn(Dlg()), "Get All");
}

// One state to quit from. Quit::SetUp replays the flags as clicks, and the tests compare the
// question word for word.
struct QuitCase {
    const char* name;
    bool relayOn;
    bool sliderDrives;
    bool switchBack;  // "Off" and "Use Sensor" again before quitting
    bool closeFirst;
    const char* question;  // null: quits without asking
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::string> kQuitChoices{"Switch Off and Quit", "Quit and Leave On", "Cancel"};
// These indexes point into kQuitChoices and are what the fixture's chooser returns to the panel,
// so they must change together with the order of that list.
constexpr std::size_t kSwitchOff = 0;
constexpr std::size_t kLeaveOn = 1;
constexpr std::size_t kCancel = 2;

// Brings the panel into the state of the case before each test. The clicks do not wait for their
// frames; a test that compares frames or outputs calls OutputsOnceSent first.
class Quit : public ConnectedPanel, public ::testing::WithParamInterface<QuitCase> {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
        const QuitCase& c = GetParam();
        if (c.relayOn) {
            Click(id::kAuxRelayOn);
        }
        if (c.sliderDrives) {
            // The box starts out checked, so one click hands the motor to the slider and the
            // second click under switchBack returns it to the sensor.
            Click(id::kUseSensor);
        }
        if (c.switchBack) {
            Click(id::kAuxRelayOff);
            Click(id::kUseSensor);
        }
        if (c.closeFirst) {
            ASSERT_TRUE(ClosePort());
        }
    }
    // What the controller was last told, once every frame asked for has reached it.
    sim::Outputs OutputsOnceSent() {
        const QuitCase& c = GetParam();
        // One firmware request from connecting plus one frame per click: "RelayOn" gives 2, "Both"
        // gives 3 and "BothSwitchedBack" gives 5.
        const std::size_t expected =
            1U + (c.relayOn ? 1U : 0U) + (c.sliderDrives ? 1U : 0U) + (c.switchBack ? 2U : 0U);
        EXPECT_TRUE(WaitForFrames(expected)) << "firmware request and the test's own clicks";
        return Sim().Snapshot().outputs;
    }
};

TEST_P(Quit, AsksWhileAnOutputIsDrivenAndCancelKeepsThePanel) {
    const QuitCase& c = GetParam();
    // The answer is set beforehand because the chooser is called while the key press is still
    // being handled.
    AnswerChoice(kCancel);
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    if (c.question == nullptr) {
        EXPECT_EQ(Questions(), std::vector<std::string>{});
        EXPECT_FALSE(Dlg().isVisible());
        return;
    }
    EXPECT_EQ(Questions(), std::vector<std::string>{c.question});
    EXPECT_EQ(ChoicesOffered(), kQuitChoices) << "the switch-off first: it is the default";
    EXPECT_TRUE(Dlg().isVisible()) << "Cancel keeps the panel";

    AnswerChoice(kLeaveOn);
    // Waiting here keeps late frames from the SetUp clicks out of framesBefore, where they would
    // otherwise look like frames sent by quitting.
    const auto before = OutputsOnceSent();
    const auto framesBefore = Frames().size();
    Dlg().close();  // the close box asks the same
    // The fixture never clears its list of questions, so the cancelled attempt is still in it.
    EXPECT_EQ(Questions(), (std::vector<std::string>{c.question, c.question}));
    EXPECT_FALSE(Dlg().isVisible());
    DestroyDialog();
    EXPECT_EQ(Frames().size(), framesBefore) << "nothing more sent";
    EXPECT_EQ(Sim().Snapshot().outputs, before) << "the outputs left as they were";
}

// The cases that ask: only there can the user choose to switch off.
class QuitWhileDriven : public Quit {};

TEST_P(QuitWhileDriven, SwitchOffSendsOffAndUseSensorBeforeThePortCloses) {
    const QuitCase& c = GetParam();
    const auto before = OutputsOnceSent();
    ASSERT_EQ(before.auxRelay, c.relayOn ? 1 : 0);
    ASSERT_EQ(before.useSensor, c.sliderDrives ? 0 : 1);
    const auto framesBefore = Frames().size();

    AnswerChoice(kSwitchOff);
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    EXPECT_FALSE(Dlg().isVisible());
    DestroyDialog();  // the port closes here, as when the shell ends the run

    std::vector<Bytes> expected;
    if (c.relayOn) {
        expected.push_back(ShortFrame(protocol::CMD_SET_AUX_RELAY, 0x00));
    }
    if (c.sliderDrives) {
        expected.push_back(ShortFrame(protocol::CMD_SET_USE_SENSOR, 0x01));
    }
    ASSERT_TRUE(Sim().WaitForFrames(framesBefore + expected.size(), 5s));
    EXPECT_EQ(FramesAfter(framesBefore), expected);
    EXPECT_EQ(Sim().Snapshot().outputs.auxRelay, 0);
    EXPECT_EQ(Sim().Snapshot().outputs.useSensor, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

class QuitWithRequestsWaiting : public ConnectedPanel {};

TEST_F(QuitWithRequestsWaiting, SwitchOffGoesOutAfterThem) {
    Connect();
    Click(id::kAuxRelayOn);
    Click(id::kUseSensor);
    // Requests still waiting when the quit begins go out first, then the switch-off.
    for (int i = 0; i < 4; ++i) {
        Click(id::kVerifyIgnitionInput);
    }
    AnswerChoice(kSwitchOff);
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    EXPECT_FALSE(Dlg().isVisible());
    DestroyDialog();
    // Nine frames: the firmware request, two output clicks, four verify requests and two
    // switch-off frames. The last two therefore sit at indexes 7 and 8.
    ASSERT_TRUE(Sim().WaitForFrames(9, 5s));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 9U);
    EXPECT_EQ(frames[7], ShortFrame(protocol::CMD_SET_AUX_RELAY, 0x00));
    EXPECT_EQ(frames[8], ShortFrame(protocol::CMD_SET_USE_SENSOR, 0x01));
    EXPECT_EQ(Sim().Snapshot().outputs.auxRelay, 0);
    EXPECT_EQ(Sim().Snapshot().outputs.useSensor, 1);
}

// The last two rows expect no question for different reasons: in one the outputs were switched
// back, in the other they are still driven but the port is closed.
const QuitCase kQuitCases[] = {
    {"NothingDriven", false, false, false, false, nullptr},
    {"RelayOn", true, false, false, false, "The aux relay is on. Switch it off before quitting?"},
    {"MotorOnSlider", false, true, false, false,
     "The motor runs at the slider's speed. Switch it back to the sensor before quitting?"},
    {"Both", true, true, false, false,
     "The aux relay is on and the motor runs at the slider's speed. Switch them off before "
     "quitting?"},
    {"BothSwitchedBack", true, true, true, false, nullptr},
    {"BothButPortClosed", true, true, false, true, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Panel, Quit, ::testing::ValuesIn(kQuitCases), CaseName{});

std::vector<QuitCase> CasesThatAsk() {
    std::vector<QuitCase> asking;
    for (const QuitCase& c : kQuitCases) {
        if (c.question != nullptr) {
            asking.push_back(c);
        }
    }
    return asking;
}
INSTANTIATE_TEST_SUITE_P(Panel, QuitWhileDriven, ::testing::ValuesIn(CasesThatAsk()), CaseName{});

}  // namespace
}  // namespace fancfg::panel::testing
