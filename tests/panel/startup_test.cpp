// The panel as it comes up, and how its modal run ends.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace fancfg::panel::testing {
namespace {

// Built on PanelFixture rather than ConnectedPanel: the port stays closed unless a test opens it.
class StartUp : public PanelFixture {};

TEST_F(StartUp, PortListOffersCom1ToCom22InNumericOrderWithCom1Selected) {
    const auto ports = Items(id::kPort);
    // Has to stop the test on a mismatch, as the loop takes its expected names from the list's own
    // length.
    ASSERT_EQ(ports.size(), 22u);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // Index 0 is COM1 and index 21 is COM22. Sorting by text would put COM10 at index 1 and
        // fail here.
        EXPECT_EQ(ports[i], "COM" + std::to_string(i + 1));
    }
    EXPECT_EQ(Selected(id::kPort), 0);
    EXPECT_EQ(Text(id::kPort), "COM1");
    EXPECT_EQ(Items(id::kBaudRate), std::vector<std::string>{"9600"});
    EXPECT_EQ(Selected(id::kBaudRate), 0);
}

TEST_F(StartUp, VersionSliderAndMotorSpeedText) {
    EXPECT_EQ(Text(id::kVersion), "V2.18");
    EXPECT_EQ(Dlg().TrackbarMin(id::kMotorSpeed), 0);
    EXPECT_EQ(Dlg().TrackbarMax(id::kMotorSpeed), 100);
    EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), 0);
    EXPECT_EQ(Dlg().Core().m_motorSpeedText, "  0 Percent");
    EXPECT_EQ(Text(id::kMotorSpeedText), "  0 Percent");
    EXPECT_TRUE(Dlg().IsChecked(id::kUseSensor));
    EXPECT_FALSE(Enabled(id::kUseSensor));
    EXPECT_EQ(Dlg().Core().m_manualSpeed, 0);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
    EXPECT_EQ(Dlg().Core().m_nodeAddress, 5);
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_EQ(Text(id::kOpen), "Open");
}

// Text fields count as enabled even while empty; the controls that need a connection are listed as
// disabled.
TEST_F(StartUp, OnlyPortListOpenButtonAndTextsAreEnabled) {
    for (const int control : {id::kPort, id::kOpen, id::kStatus, id::kVersion, id::kFirmwareVersion,
                              id::kIgnitionInputResult, id::kStartRunTimeResult}) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    const std::vector<int> disabled{
        id::kIgnitionInput,
        id::kVerifyIgnitionInput,
        id::kInputSelection,
        id::kVerifyInputSelection,
        id::kAnalogSelection,
        id::kVerifyAnalogSelection,
        id::kPwmInputFrequency,
        id::kVerifyPwmInputFrequency,
        id::kCanInput,
        id::kVerifyCanInput,
        id::kOverrideInput,
        id::kVerifyOverrideInput,
        id::kPwmInputInverted,
        id::kVerifyPwmInputInverted,
        id::kStartRunTime,
        id::kVerifyStartRunTime,
        id::kStartThreshold,
        id::kVerifyStartThreshold,
        id::kFullSpeedThreshold,
        id::kVerifyFullSpeedThreshold,
        id::kPwmOutputFrequency,
        id::kVerifyPwmOutputFrequency,
        id::kGetFirmwareVersion,
        id::kAuxRelayOn,
        id::kAuxRelayOff,
        id::kMotorSpeed,
        id::kMotorSpeedGroup,
        id::kSliderHint,
        id::kOpenFile,
        id::kSaveAsFile,
        id::kGetAll,
        id::kSetAll,
        id::kDesiredPressure,
        id::kVerifyDesiredPressure,
    };
    for (const int control : disabled) {
        // The id is printed because a failure inside the loop would not otherwise tell which
        // control it was.
        EXPECT_FALSE(Enabled(control)) << control;
    }
    for (const int result :
         {id::kStatus, id::kFirmwareVersion, id::kIgnitionInputResult, id::kInputSelectionResult,
          id::kPwmInputInvertedResult, id::kPwmOutputFrequencyResult}) {
        EXPECT_EQ(Text(result), "") << result;
    }
}

TEST_F(StartUp, BaudRateSetButtonsAndMotorSpeedTextAreHidden) {
    for (const int control :
         {id::kBaudRate, id::kSetIgnitionInput, id::kSetInputSelection, id::kSetAnalogSelection,
          id::kSetPwmInputFrequency, id::kSetCanInput, id::kSetStartRunTime, id::kSetStartThreshold,
          id::kSetFullSpeedThreshold, id::kSetPwmOutputFrequency, id::kSetDesiredPressure,
          id::kMotorSpeedText}) {
        // isHidden looks at the control's own hidden flag. isVisible would also be false for a
        // control whose window isn't shown, so it could not tell the two cases apart.
        EXPECT_TRUE(Dlg().Control(control)->isHidden()) << control;
    }
    EXPECT_FALSE(Dlg().Control(id::kPort)->isHidden());
    EXPECT_FALSE(Dlg().Control(id::kOpen)->isHidden());
}

TEST_F(StartUp, FocusIsOnThePortList) {
    QWidget* port = Dlg().Control(id::kPort);
    QWidget* focus = Dlg().focusWidget();
    ASSERT_NE(focus, nullptr);
    // A composite control may pass the focus to a child widget, so focus anywhere inside the port
    // list counts.
    EXPECT_TRUE(focus == port || port->isAncestorOf(focus));
}

// DoModal blocks until the run ends, so the key presses are queued beforehand and play inside its
// event loop. Return and keypad Enter must leave the dialog open; Escape must end the run.
TEST_F(StartUp, EnterKeepsTheModalRunGoingAndEscapeEndsIt) {
    // Hidden first, so that being visible during the run is the doing of DoModal.
    Dlg().hide();
    bool openAfterEnter = false;
    bool timedOut = false;
    // A zero timer fires when an event loop next runs, here the modal one.
    QTimer::singleShot(0, &Dlg(), [&] {
        // Keys go where a user's would, or to the dialog itself when nothing has the focus.
        QWidget* focus = Dlg().focusWidget() != nullptr ? Dlg().focusWidget() : &Dlg();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(&Dlg(), Qt::Key_Enter);
        // Lets a close that was merely posted take effect before visibility is read.
        QCoreApplication::processEvents();
        openAfterEnter = Dlg().isVisible();
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    // Ends the run after 10 seconds if Escape doesn't, so that a failure shows as timedOut instead
    // of a test that hangs. As a local it stops when the test returns.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &Dlg(), [&] {
        timedOut = true;
        Dlg().reject();
    });
    guard.start(10000);
    Dlg().DoModal();
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(Dlg().isVisible());
}

// Escape with the port open must release the device without any sign to the user: the status keeps
// its opening text, and no message appears.
TEST_F(StartUp, ClosingWithThePortOpenClosesItWithoutAStatusText) {
    const std::string device = Sim().DevicePath();
    // A baseline instead of an assumed 0, since the device may already be open elsewhere; only the
    // difference of one belongs to the panel.
    const int before = DescriptorsOpenOn(device);
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(DescriptorsOpenOn(device), before + 1);
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    EXPECT_FALSE(Dlg().isVisible());
    PumpFor(200ms);  // a few read windows: nothing is reported on the way out
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    // The dialog has to be gone before descriptors are counted again, so that whatever its
    // destruction releases is included.
    DestroyDialog();
    EXPECT_EQ(DescriptorsOpenOn(device), before);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace fancfg::panel::testing
