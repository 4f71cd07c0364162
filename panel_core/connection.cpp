// Connecting and disconnecting: the Open/Close button, the two port callbacks as the panel
// carries them out, and switching the panel on and off.

#include <array>
#include <string>
#include <string_view>

#include "panel_core/panel.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/reply_watch.h"
#include "panel_core/result_column.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "serial/network_address.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kOpenCaption = "Open";
constexpr std::string_view kCloseCaption = "Close";
constexpr std::string_view kFirmwareBlank = "     ";

constexpr std::string_view kOpenedStatus = " open successfully";
constexpr std::string_view kOpenFailedStatus = " open failed";
constexpr std::string_view kClosedStatus = " closed successfully";
constexpr std::string_view kCloseFailedStatus = " close failed";
constexpr std::string_view kLinkLostStatus = " connection lost";
constexpr std::string_view kAwaitingStatus = ": connection lost, waiting for it to come back";
constexpr std::string_view kReconnectedStatus = ": reconnected";
constexpr std::string_view kCheckingUnitStatus =
    ": reconnected, checking that it is the same controller";

// Switched on by EnablePanel after its rows, in this order.
constexpr std::array kEnabledOnOpen{
    id::kGetFirmwareVersion, id::kFirmwareVersion, id::kFirmwareVersionLabel,
    id::kOpenFile,           id::kSaveAsFile,      id::kAuxRelayOn,
    id::kAuxRelayOff,        id::kMotorSpeed,      id::kMotorSpeedText,
    id::kMotorSpeedGroup,    id::kUseSensor,       id::kGetAll,
    id::kSliderHint,
};

// What DisablePanel switches off after the parameter rows (panel_core::kRowControls): the
// firmware row, the file buttons and the testing group.
constexpr std::array kDisabledOnCloseBeyondRows{
    id::kGetFirmwareVersion, id::kFirmwareVersion, id::kFirmwareVersionLabel,
    id::kOpenFile,           id::kSaveAsFile,      id::kAuxRelayOn,
    id::kAuxRelayOff,        id::kMotorSpeed,      id::kMotorSpeedText,
    id::kMotorSpeedGroup,    id::kUseSensor,
};

// Whether a close empties the row's list: ignition, input selection and override keep theirs,
// and the Inverted row has a check box.
bool EmptiedOnClose(protocol::RecordByte byte) {
    using protocol::RecordByte;
    return byte != RecordByte::IgnitionInput && byte != RecordByte::InputSelection &&
           byte != RecordByte::OverrideInput && byte != RecordByte::PwmInputInverted;
}

constexpr std::array kDisabledAfterClose{id::kSetAll, id::kGetAll, id::kSliderHint};

// The name to open: what the port box shows. A technician may type a device path into it
// instead of picking a COM name; surrounding blanks are never part of a name.
std::string PortToOpen(const panel_core::ComboBox& box) {
    std::string text = box.GetText();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

void Panel::OnOpenClose() {
    // While the panel waits for a lost device the button reads "Close": it ends the wait.
    if (comeback_ && comeback_->Active()) {
        if (comeback_->Stop()) {
            FinishLostLink(false);
        }
        return;
    }
    if (m_portOpen != 0) {
        link_.RequestClose();
        return;
    }
    // The edit text is the picked item's text unless the technician typed something else, and
    // then the typed text is what they mean.
    const std::string name = PortToOpen(m_cboPort);
    if (name.empty()) {
        return;
    }
    // The port box stays locked from the request until the port is closed again or the open
    // fails, so the name on screen is always the one in use.
    m_cboPort.Enable(false);
    link_.RequestOpen(name);
}

void Panel::HandlePortOpened(int opened) {
    replyWatch_->Reset();
    const std::string port = link_.PortName();
    if (comeback_ && comeback_->Attempting()) {
        switch (comeback_->AttemptEnded(opened != 0)) {
            case Comeback::Verdict::Reconnected:
                ResumeAfterComeback();
                return;
            case Comeback::Verdict::StillAway:
                return;
            case Comeback::Verdict::GaveUp:
                FinishLostLink(true);
                return;
            case Comeback::Verdict::Stopped:
                if (opened == 0) {
                    FinishLostLink(false);
                    return;
                }
                // It came back just as the user stopped waiting: closed as they asked.
                m_portOpen = 1;
                link_.RequestClose();
                return;
        }
    }
    if (opened == 0) {
        m_txtStatus.SetText(port + std::string(kOpenFailedStatus));
        m_cboPort.Enable(true);
        return;
    }
    // A port on another machine says where it leads and how far away that is.
    const auto remote = link_.Remote();
    const std::string status =
        remote ? port + ": " + serial::ConnectedText(*remote) : port + std::string(kOpenedStatus);
    m_portOpen = 1;
    returnCheck_.Reset();  // a new connection: whichever unit answers is the one meant
    if (comeback_) {
        comeback_->Opened(options_.serial.portNames.Resolve(port));
    }
    m_auxRelayOnSent = 0;  // nothing this connection has sent drives an output yet
    m_sliderDrivesMotor = 0;
    m_outputMarks.Clear();
    m_btnOpen.SetText(kCloseCaption);
    m_sendOnSelect = 0;
    EnablePanel();
    // What the panel showed with the port before is shown again, so that a configuration read
    // from one unit can be written to the next.
    ShowEarlierValues();
    m_sendOnSelect = 1;
    m_txtFirmwareVersion.SetText(kFirmwareBlank);
    unitFirmware_.Forget();
    // Raised before the callback returns, so the worker sends it in the same pass as the open.
    SendCommand(protocol::CMD_GET_FIRMWARE_VERSION, 0x00);
    m_txtStatus.SetText(status);
}

void Panel::HandlePortClosed(int closed) {
    replyWatch_->Reset();
    const bool linkLost = closed == serial::CSerialIO::kPortClosedLinkLost;
    const bool readOnReturn = TellInterruptedSetAll(linkLost) && comeback_;
    setAll_.stage = SetAllStage::Idle;  // no reply of this port is still to come
    if (readOnReturn) {
        setAll_.stage = SetAllStage::AwaitingReturn;
    }
    if (!linkLost || !TellInterruptedSendSelected()) {
        AbandonCompare("The port was closed.");
    }
    const std::string port = link_.PortName();
    if (closed == 0) {
        m_txtStatus.SetText(port + std::string(kCloseFailedStatus));
        return;
    }
    if (closed == serial::CSerialIO::kPortClosedLinkLost && comeback_) {
        // Only a port whose return can be known is waited for: a local device needs the
        // device list's hot-plug news.
        const std::string path = options_.serial.portNames.Resolve(port);
        if (serial::IsNetworkPortName(path)) {
            AwaitComeback(Comeback::Watch::Probing);
        } else if (options_.portDiscovery != nullptr) {
            // A path the list never showed (typed, or a link of the technician's own) has no
            // news to wait for: its name coming back is what says so.
            AwaitComeback(comeback_->DeviceListKnowsIt() ? Comeback::Watch::News
                                                         : Comeback::Watch::Path);
        } else {
            FinishLostLink(true);
        }
        return;
    }
    // A lost link (device unplugged) leaves the panel exactly as a close does, with its own
    // status text so the technician knows nobody clicked "Close".
    const std::string status =
        port + std::string(closed == serial::CSerialIO::kPortClosedLinkLost ? kLinkLostStatus
                                                                            : kClosedStatus);
    m_portOpen = 0;
    returnCheck_.Reset();
    heldControls_.clear();
    m_btnOpen.SetText(kOpenCaption);
    earlierValues_ = ShownValues();  // before the close clears the rows
    DisablePanel();
    m_txtFirmwareVersion.SetText(kFirmwareBlank);
    m_txtStatus.SetText(status);
    m_cboPort.Enable(true);
}

void Panel::AwaitComeback(Comeback::Watch watch) {
    // Nothing can be sent meanwhile, but what the panel shows stays: the technician's values
    // and the layout they belong to come back with the device.
    m_portOpen = 0;
    // Lost again before the unit said which one it is: what it held before the first loss is
    // still what comes back.
    if (!returnCheck_.Pending()) {
        heldControls_.clear();
        const auto hold = [this](int control) {
            heldControls_.emplace_back(control, view_.IsControlEnabled(control));
            view_.EnableControl(control, false);
        };
        for (const int control : panel_core::kRowControls) {
            hold(control);
        }
        for (const int control : kDisabledOnCloseBeyondRows) {
            hold(control);
        }
        for (const int control : kDisabledAfterClose) {
            hold(control);
        }
    } else {
        for (const auto& [control, enabled] : heldControls_) {
            view_.EnableControl(control, false);
        }
    }
    const std::string port = link_.PortName();
    m_txtStatus.SetText(port + std::string(kAwaitingStatus));
    comeback_->Begin(options_.serial.portNames.Resolve(port), watch);
}

void Panel::ResumeAfterComeback() {
    m_portOpen = 1;
    // The controller may have reset: none of the values shown is known to be its own, and
    // neither are its outputs, which are not driven again until the user says so.
    m_valueMarks.UnconfirmAll();
    m_outputMarks.MarkUnknown();
    m_txtFirmwareVersion.SetText(kFirmwareBlank);
    unitFirmware_.Forget();  // it may be another unit now
    // Another unit may be on the port now: until its firmware says it is the one that was lost,
    // the controls stay held and nothing but the firmware can be asked.
    const bool check = returnCheck_.Returned();
    if (check) {
        view_.EnableControl(id::kGetFirmwareVersion, true);
    }
    SendCommand(protocol::CMD_GET_FIRMWARE_VERSION, 0x00);
    if (check) {
        m_txtStatus.SetText(link_.PortName() + std::string(kCheckingUnitStatus));
        return;
    }
    ContinueAfterReturn();
}

void Panel::FirmwareHeard(const std::string& firmware) {
    switch (returnCheck_.Heard(firmware)) {
        case ReturnCheck::Verdict::NotAwaited:
            // A unit whose firmware was not known before it was lost cannot be told apart: its
            // answer is all there is to wait for before a write cut short is read back.
            ReadUnitOnReturn();
            return;
        case ReturnCheck::Verdict::SameUnit:
            ContinueAfterReturn();
            ReadUnitOnReturn();
            return;
        case ReturnCheck::Verdict::OtherUnit:
            RefuseOtherUnit(firmware);
            return;
    }
}

void Panel::ContinueAfterReturn() {
    for (const auto& [control, enabled] : heldControls_) {
        view_.EnableControl(control, enabled);
    }
    heldControls_.clear();
    m_txtStatus.SetText(link_.PortName() + std::string(kReconnectedStatus));
}

void Panel::RefuseOtherUnit(const std::string& firmware) {
    const std::string port = link_.PortName();
    // The controls stay off and the check stays open until the port is closed: nothing more
    // goes to this unit, not even a request the user could still raise.
    view_.EnableControl(id::kGetFirmwareVersion, false);
    link_.RequestClose();
    const std::string lost = returnCheck_.Known();
    messages_.ShowMessage(port +
                          ": another controller answered when the port came back (firmware " +
                          firmware + "; the one that was lost had " + lost +
                          "). Only its firmware was asked; nothing else was sent to it, and the "
                          "port is closed. Open the port again to work with this controller.");
}

void Panel::FinishLostLink(bool tell) {
    heldControls_.clear();
    returnCheck_.Reset();
    // The unit that may hold what was sent is not coming back.
    setAll_.stage = SetAllStage::Idle;
    if (compare_.stage == CompareStage::AwaitingReturn) {
        compare_.stage = CompareStage::Idle;
    }
    m_portOpen = 0;
    m_btnOpen.SetText(kOpenCaption);
    DisablePanel();
    m_txtFirmwareVersion.SetText(kFirmwareBlank);
    m_txtStatus.SetText(link_.PortName() + std::string(kLinkLostStatus));
    m_cboPort.Enable(true);
    if (tell) {
        link_.ShowFailure({serial::LinkFailureKind::LinkLost, link_.PortName()});
    }
}

void Panel::EnablePanel() {
    // A Get All left unanswered empties these three lists and a close keeps them as they are;
    // each connection starts from their full lists, so the defaults below can be selected.
    Selector(protocol::RecordByte::IgnitionInput).Fill(protocol::kIgnitionInputItems);
    Selector(protocol::RecordByte::InputSelection).Fill(protocol::kInputSelectionItems);
    Selector(protocol::RecordByte::OverrideInput).Fill(protocol::kOverrideInputItems);

    Selector(protocol::RecordByte::IgnitionInput).Enable();
    Selector(protocol::RecordByte::IgnitionInput).SelectIndex(1);
    SetButton(protocol::RecordByte::IgnitionInput).Enable();
    VerifyButton(protocol::RecordByte::IgnitionInput).Enable();
    Result(protocol::RecordByte::IgnitionInput).Enable();

    Selector(protocol::RecordByte::InputSelection).Enable();
    Selector(protocol::RecordByte::InputSelection).SelectIndex(1);
    // A close empties the CAN Input list and no layout fills it; each connection starts with the
    // items the window was built with.
    Selector(protocol::RecordByte::CanInput).Fill(protocol::kCanInputItems);
    OnSelChangeInputSelection();

    Selector(protocol::RecordByte::OverrideInput).Enable();
    VerifyButton(protocol::RecordByte::OverrideInput).Enable();
    Result(protocol::RecordByte::OverrideInput).Enable();
    Selector(protocol::RecordByte::OverrideInput).SelectIndex(0);

    Result(protocol::RecordByte::PwmInputInverted).Enable();
    CheckBox(protocol::RecordByte::PwmInputInverted).Enable();
    VerifyButton(protocol::RecordByte::PwmInputInverted).Enable();

    for (const int control : kEnabledOnOpen) {
        view_.EnableControl(control, true);
    }
    // Every value shown now is a default of the panel, none the controller's.
    m_valueMarks.UnconfirmAll();
}

void Panel::DisablePanel() {
    for (const int control : panel_core::kRowControls) {
        view_.EnableControl(control, false);
    }
    for (const int control : kDisabledOnCloseBeyondRows) {
        view_.EnableControl(control, false);
    }
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (EmptiedOnClose(row.byte)) {
            view_.ResetList(row.selector);
        }
    }
    // The PWM Input Inverted result keeps its text.
    panel_core::BlankResultColumn(view_, {protocol::RecordByte::PwmInputInverted});
    for (const int control : kDisabledAfterClose) {
        view_.EnableControl(control, false);
    }
    m_valueMarks.UnconfirmAll();
    m_outputMarks.Clear();
}

}  // namespace fancfg::panel
