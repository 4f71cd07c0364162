/*
 * Puts the panel's parts together and carries traffic both ways between the view and the
 * controller link. A user's action goes from OnControlEvent to a handler, and what a handler sends
 * through SendCommand or SendFrame ends in the link's write queue, with the reply watch told of
 * it. Reports come the other way on the link's worker thread and cross to the user-interface
 * thread through RunAndWait before they touch the panel's state. The constructor readies what
 * those reports use before it starts the worker, while the port list and the node address are set
 * only in OnInitDialog.
 */
#include "panel_core/panel.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel_core/motor_speed_text.h"
#include "panel_core/panel_journal.h"
#include "panel_core/port_list.h"
#include "panel_core/reply_watch.h"
#include "protocol/reply_reader.h"
#include "protocol/value_lists.h"

namespace fancfg::panel {
namespace {

using panel_core::ControlEvent;

// One row of the dispatch table: the handler runs only when both the control and the kind of event
// match.
struct Route {
    int id;
    ControlEvent event;
    void (Panel::*handler)();
};

// Every control event the panel answers beyond the parameter rows' (RouteRowEvent). Anything not
// listed (the hidden "Set" buttons, the Desired Pressure row) has no handler.
constexpr std::array kRoutes{
    Route{id::kOpen, ControlEvent::Clicked, &Panel::OnOpenClose},
    Route{id::kOpenFile, ControlEvent::Clicked, &Panel::OnOpenFile},
    Route{id::kSaveAsFile, ControlEvent::Clicked, &Panel::OnSaveAsFile},
    Route{id::kGetFirmwareVersion, ControlEvent::Clicked, &Panel::OnGetFirmwareVersion},
    Route{id::kAuxRelayOn, ControlEvent::Clicked, &Panel::OnAuxRelayOn},
    Route{id::kAuxRelayOff, ControlEvent::Clicked, &Panel::OnAuxRelayOff},
    Route{id::kMotorSpeed, ControlEvent::Scroll, &Panel::OnMotorSpeedScroll},
    Route{id::kUseSensor, ControlEvent::Clicked, &Panel::OnUseSensor},
    Route{id::kSetAll, ControlEvent::Clicked, &Panel::OnSetAll},
    Route{id::kGetAll, ControlEvent::Clicked, &Panel::OnGetAll},
};

constexpr std::string_view kMsgTooManyRequests =
    "Too many requests are waiting to be sent to the controller; this one was not sent. "
    "Wait until they have gone out, then try again.";

// A panel that waits for a lost device to come back shows the lost link's message itself, once
// it knows that the device is not coming back.
PanelSettings Prepared(PanelSettings options) {
    // A window of zero leaves the message with the serial client, since the constructor then makes
    // no Comeback that could end in FinishLostLink.
    options.serial.deferLinkLostMessage = options.comeback.window.count() > 0;
    return options;
}

// Strips blanks and tabs from both ends. For " \tCOM7 " the first kept index is 2 and the last 5,
// so 5 - 2 + 1 = 4 characters remain: "COM7".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Text that is empty or all blanks has to leave here, because substr would throw when given
    // npos as its start.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// options_ therefore has to stay declared before commLog_ and link_, which read it, and
// ownCommLog_ before commLog_, which may refer to it.
Panel::Panel(PanelView view, PanelSettings settings)
    : view_(view.controls),
      options_(Prepared(std::move(settings))),
      commLog_(options_.commLog != nullptr ? *options_.commLog : ownCommLog_),
      toUi_(view.toUi),
      poster_(std::move(view.poster)),
      makeTimer_(std::move(view.makeTimer)),
      portBox_(view.portBox),
      window_(view.window),
      files_(view.files),
      busy_(view.busy),
      link_(options_.serial, view.prompts, commLog_,
            [this] {
                // An atomic copy is read because the worker may ask for this while the
                // user-interface thread changes the row. Relaxed order is enough, as no other data
                // is published through this byte.
                return protocol::DisplayContext{inputModeForLog_.load(std::memory_order_relaxed)};
            }),
      messages_(link_.Messages()) {
    replyWatch_ = std::make_unique<ReplyWatch>(
        m_txtStatus, [this] { return link_.PortName(); }, options_.serial.timing.readWindow,
        makeTimer_,
        [this](auto within) {
            comm_log::RecordNoReply(commLog_, link_.PortName(), within);
            AbandonCompare("No reply from the controller.");
        });
    if (options_.comeback.window.count() > 0) {
        comeback_ = std::make_unique<Comeback>(
            options_.comeback, [this] { link_.RequestReopen(link_.PortName()); },
            [this] { FinishLostLink(true); }, makeTimer_);
    }
    MakeJournal();
    // Last: from here on the worker may call back into every member above.
    link_.Start(*this);
}

// The worker has to stop before any member is destroyed: replyWatch_, comeback_ and the others
// declared after link_ go before it does, and a report arriving then would reach them.
Panel::~Panel() {
    Shutdown();
}

void Panel::Shutdown() {
    link_.Shutdown();
}

void Panel::OnInitDialog() {
    for (int n = protocol::kFirstListedPort; n <= protocol::kLastListedPort; ++n) {
        m_cboPort.AddItem("COM" + std::to_string(n));
    }
    m_cboPort.SelectIndex(0);
    // Until this point portList_ is null, which is why UnitInUse tests it.
    portList_ = std::make_unique<PortList>(portBox_, options_.portDiscovery, toUi_,
                                           options_.serial.portNames);
    // Each reading follows a hot-plug event: the news a lost device waits for.
    portList_->OnReading([this](const std::vector<port_discovery::SerialDevice>& devices) {
        if (comeback_) {
            comeback_->DevicesRead(devices);
        }
    });

    m_cboBaudRate.AddItem(protocol::kBaudRateItem);
    m_cboBaudRate.SelectIndex(0);

    m_txtVersion.SetText(protocol::VersionText());

    m_sldMotorSpeed.SetRange(0, 100);
    m_sldMotorSpeed.SetPos(0);
    m_motorSpeedText = MotorSpeedText(0, " Percent");
    m_txtMotorSpeed.SetText(m_motorSpeedText);

    // Sets only the value the row holds; neither the check box nor the controller is addressed
    // here.
    Shown(protocol::RecordByte::PwmInputInverted).value = 0;
    m_manualSpeed = 0;
    m_chkUseSensor.SetCheck(true);

    // The address is 0 until now and SendCommand puts it into each frame it builds, so this has to
    // run before the first command.
    m_nodeAddress = protocol::kNodeAddress;
}

void Panel::MakeJournal() {
    // The unit is passed as a callable, so the journal gets the port and firmware current when it
    // asks, not those at construction.
    journal_ = std::make_unique<PanelJournal>(
        options_.journal, poster_, [this] { return UnitInUse(); },
        [this](const std::string& notice, bool failing) {
            // Once, plainly, and the work goes on; that it can be written again is news only.
            if (failing) {
                messages_.ShowMessage(notice);
            } else {
                m_txtStatus.SetText(notice);
            }
        });
}

journal::UnitIdentity Panel::UnitInUse() const {
    journal::UnitIdentity unit;
    // With a port open the link's own name counts, whatever the box shows; otherwise the box's
    // text is used without its surrounding blanks.
    unit.port = m_portOpen != 0 ? link_.PortName() : Trimmed(m_cboPort.GetText());
    if (portList_ != nullptr) {
        // A port that matches no discovered device leaves adapter and usbSerial empty, and the
        // entry then names the port and firmware only.
        if (const auto* device = portList_->DeviceOf(unit.port)) {
            unit.adapter = device->byIdName;
            unit.usbSerial = device->serialNumber;
        }
    }
    unit.firmware = unitFirmware_.Text();
    return unit;
}

void Panel::OnShowCommLog() {
    window_.ShowCommLog();
}

void Panel::OnShowHistory() {
    window_.ShowHistory();
}

void Panel::OnControlEvent(int id, panel_core::ControlEvent event) {
    // Parameter rows come first; the table is searched only for events they do not claim. A pair
    // found in neither, such as a click on the motor speed slider, is ignored.
    if (RouteRowEvent(id, event)) {
        return;
    }
    const auto route = std::find_if(kRoutes.begin(), kRoutes.end(),
                                    [&](const Route& r) { return r.id == id && r.event == event; });
    if (route != kRoutes.end()) {
        (this->*(route->handler))();
    }
}

void Panel::OnPortOpened(int opened) {
    toUi_.RunAndWait([this, opened] { HandlePortOpened(opened); });
}

void Panel::OnPortClosed(int closed) {
    toUi_.RunAndWait([this, closed] { HandlePortClosed(closed); });
}

void Panel::OnDataReceived(const char* received, unsigned long count) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(received);
    const std::vector<std::uint8_t> bytes(first, first + count);
    // bytes is captured by reference, which relies on RunAndWait not returning while the lambda
    // can still run. One read may hold several replies, and each is decoded before its value is
    // marked as confirmed.
    toUi_.RunAndWait([this, &bytes] {
        // The watch first: what the replies themselves say on the status line stands after it.
        replyWatch_->Received(bytes);
        ForEachReplyActedOn(bytes, [this](const protocol::Reply& reply) {
            DecodeReply(reply);
            m_valueMarks.ConfirmByReply(reply);
        });
    });
}

void Panel::OnDataWritten(int result) {
    // Only a negative result means that the frame was not sent; the rest needs no hand-off to the
    // other thread.
    if (result >= 0) {
        return;
    }
    toUi_.RunAndWait([this] {
        // The stage is tested inside the hand-off because setAll_ belongs to the user-interface
        // thread. Failures outside a read-back are not counted.
        if (setAll_.stage == SetAllStage::ReadingBack) {
            ++setAll_.framesNotSent;
        }
    });
}

bool Panel::SendCommand(std::uint8_t code, std::uint8_t value, serial::ReplaceKey replaceKey) {
    return SendFrame(protocol::CommandFrame::Short(m_nodeAddress, code, value), replaceKey);
}

bool Panel::SendFrame(const protocol::CommandFrame& frame, serial::ReplaceKey replaceKey) {
    // Until the unit on a port that came back has said which one it is, only that is asked.
    if (returnCheck_.Pending() && frame.Code() != protocol::CMD_GET_FIRMWARE_VERSION) {
        return false;
    }
    // A refused frame never reaches the reply watch, which would otherwise wait for an answer to
    // something that was not sent.
    if (link_.RequestWrite(frame.bytes(), replaceKey) == serial::WriteAccepted::Refused) {
        messages_.ShowMessage(kMsgTooManyRequests);
        return false;
    }
    replyWatch_->Sent(frame.bytes());
    return true;
}

void Panel::BusyPause() {
    busy_.Pause(options_.busyPause);
}

}  // namespace fancfg::panel
