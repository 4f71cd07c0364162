// The keyboard on the live panel (shortcuts, the focus frame) and quitting while the outputs are
// driven.

#include <gmock/gmock.h>

#include <QTest>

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
    Keyboard() { panelOptions.fileDialogs = &files; }
    void SetUp() override {
        ConnectedPanel::SetUp();
        Dlg().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    }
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
    PumpFor(200ms);
    EXPECT_EQ(files.asked, std::vector<std::string>{});
    EXPECT_TRUE(Frames().empty());

    Connect();
    Press(Qt::Key_O, Qt::ControlModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(files.asked, (std::vector<std::string>{"open", "save"}));

    const auto before = Frames().size();
    Press(Qt::Key_F5);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_GET_ALL, 0x00));
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); })) << "the reply was shown";

    // Captions and places are those of the template.
    EXPECT_EQ(Text(id::kOpenFile), "Open File");
    EXPECT_EQ(Text(id::kSaveAsFile), "Save As File");
    EXPECT_EQ(Text(id::kGetAll), "Get All");
    EXPECT_TRUE(NothingSentSince(before + 1));
}

TEST_F(Keyboard, FocusFrameSurroundsTheFocusedControlAndFollowsTab) {
    auto* frame = platform::FocusFrame::Of(Dlg());
    ASSERT_NE(frame, nullptr);
    QWidget* port = Dlg().Control(id::kPort);
    ASSERT_TRUE(PumpUntil([&] { return frame->Target() == port && frame->isVisible(); }))
        << "the first tab stop has the focus at start";
    EXPECT_EQ(frame->geometry(), port->geometry().adjusted(-2, -2, 2, 2));

    Press(Qt::Key_Tab);
    QWidget* open = Dlg().Control(id::kOpen);
    ASSERT_TRUE(PumpUntil([&] { return frame->Target() == open; }));
    EXPECT_EQ(frame->geometry(), open->geometry().adjusted(-2, -2, 2, 2));
    EXPECT_TRUE(frame->isVisible());
}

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

class Quit : public ConnectedPanel, public ::testing::WithParamInterface<QuitCase> {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

TEST_P(Quit, AsksWhileAnOutputIsDrivenAndNoKeepsThePanel) {
    const QuitCase& c = GetParam();
    if (c.relayOn) {
        Click(id::kAuxRelayOn);
    }
    if (c.sliderDrives) {
        Click(id::kUseSensor);
    }
    if (c.switchBack) {
        Click(id::kAuxRelayOff);
        Click(id::kUseSensor);
    }
    if (c.closeFirst) {
        ASSERT_TRUE(ClosePort());
    }

    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    if (c.question == nullptr) {
        EXPECT_EQ(Questions(), std::vector<std::string>{});
        EXPECT_FALSE(Dlg().isVisible());
        return;
    }
    EXPECT_EQ(Questions(), std::vector<std::string>{c.question});
    EXPECT_TRUE(Dlg().isVisible()) << "No keeps the panel";

    AnswerQuestions(true);
    Dlg().close();  // the close box asks the same
    EXPECT_EQ(Questions(), (std::vector<std::string>{c.question, c.question}));
    EXPECT_FALSE(Dlg().isVisible());
}

const QuitCase kQuitCases[] = {
    {"NothingDriven", false, false, false, false, nullptr},
    {"RelayOn", true, false, false, false, "The aux relay is on. Quit anyway?"},
    {"MotorOnSlider", false, true, false, false,
     "The motor runs at the slider's speed. Quit anyway?"},
    {"Both", true, true, false, false,
     "The aux relay is on and the motor runs at the slider's speed. Quit anyway?"},
    {"BothSwitchedBack", true, true, true, false, nullptr},
    {"BothButPortClosed", true, true, false, true, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Panel, Quit, ::testing::ValuesIn(kQuitCases), CaseName{});

}  // namespace
}  // namespace fancfg::panel::testing
