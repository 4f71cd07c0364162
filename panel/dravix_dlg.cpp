#include "panel/dravix_dlg.h"

#include <QComboBox>
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/accessible_names.h"
#include "panel/comm_log_window.h"
#include "panel/compare_window.h"
#include "panel_core/dialog_template.h"
#include "panel/history_window.h"
#include "panel/keyboard_shortcuts.h"
#include "panel_core/panel_journal.h"
#include "panel_core/port_list.h"
#include "panel_core/motor_speed_text.h"
#include "panel_core/reply_watch.h"
#include "platform/focus_frame.h"
#include "platform/qt_timer.h"
#include "protocol/reply_reader.h"
#include "protocol/value_lists.h"

namespace fancfg::panel {
namespace {

using panel_core::ControlEvent;

struct Route {
    int id;
    ControlEvent event;
    void (CDravixDlg::*handler)();
};

// Every control event the panel answers beyond the parameter rows' (RouteRowEvent). Anything not
// listed (the hidden "Set" buttons, the Desired Pressure row) has no handler.
constexpr std::array kRoutes{
    Route{id::kOpen, ControlEvent::Clicked, &CDravixDlg::OnOpenClose},
    Route{id::kOpenFile, ControlEvent::Clicked, &CDravixDlg::OnOpenFile},
    Route{id::kSaveAsFile, ControlEvent::Clicked, &CDravixDlg::OnSaveAsFile},
    Route{id::kGetFirmwareVersion, ControlEvent::Clicked, &CDravixDlg::OnGetFirmwareVersion},
    Route{id::kAuxRelayOn, ControlEvent::Clicked, &CDravixDlg::OnAuxRelayOn},
    Route{id::kAuxRelayOff, ControlEvent::Clicked, &CDravixDlg::OnAuxRelayOff},
    Route{id::kMotorSpeed, ControlEvent::Scroll, &CDravixDlg::OnMotorSpeedScroll},
    Route{id::kUseSensor, ControlEvent::Clicked, &CDravixDlg::OnUseSensor},
    Route{id::kSetAll, ControlEvent::Clicked, &CDravixDlg::OnSetAll},
    Route{id::kGetAll, ControlEvent::Clicked, &CDravixDlg::OnGetAll},
};

constexpr std::string_view kMsgTooManyRequests =
    "Too many requests are waiting to be sent to the controller; this one was not sent. "
    "Wait until they have gone out, then try again.";

// A panel that waits for a lost device to come back shows the lost link's message itself, once
// it knows that the device is not coming back.
PanelOptions Prepared(PanelOptions options) {
    options.serial.deferLinkLostMessage = options.comeback.window.count() > 0;
    return options;
}

}  // namespace

CDravixDlg::CDravixDlg(PanelOptions options)
    : Dialog(panel_core::PanelTemplate()),
      options_(Prepared(std::move(options))),
      commLog_(options_.commLog != nullptr ? *options_.commLog : ownCommLog_),
      link_(options_.serial, boxes_, commLog_,
            [this] {
                return protocol::DisplayContext{inputModeForLog_.load(std::memory_order_relaxed)};
            }),
      messages_(link_.Messages()),
      fileDialogs_(options_.fileDialogs != nullptr ? *options_.fileDialogs : qtFileDialogs_) {
    m_hIcon = windowIcon();  // the application's, read once
    replyWatch_ = std::make_unique<ReplyWatch>(
        m_txtStatus, [this] { return link_.PortName(); }, options_.serial.timing.readWindow,
        &platform::MakeQtOneShotTimer,
        [this](auto within) {
            comm_log::RecordNoReply(commLog_, link_.PortName(), within);
            AbandonCompare("No reply from the controller.");
        });
    if (options_.comeback.window.count() > 0) {
        comeback_ = std::make_unique<Comeback>(
            options_.comeback, [this] { link_.RequestReopen(link_.PortName()); },
            [this] { FinishLostLink(true); }, &platform::MakeQtOneShotTimer);
    }
    InstallCommLogAccess();
    InstallCompareAccess();
    InstallHistoryAccess();
    // Last: from here on the worker may call back into every member above.
    link_.Start(*this);
}

CDravixDlg::~CDravixDlg() {
    // First refuse all further work for this thread, so a worker waiting in RunAndWait returns at
    // once; then stop the worker before any member its callbacks touch goes away.
    ui_.Shutdown();
    link_.Shutdown();
}

void CDravixDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowIcon(m_hIcon);

    for (int n = protocol::kFirstListedPort; n <= protocol::kLastListedPort; ++n) {
        m_cboPort.AddItem("COM" + std::to_string(n));
    }
    m_cboPort.SelectIndex(0);
    if (auto* portBox = qobject_cast<QComboBox*>(Control(id::kPort))) {
        portBox_ = std::make_unique<platform::QtPortBox>(*portBox);
        portList_ = std::make_unique<PortList>(*portBox_, options_.portDiscovery, ui_,
                                               options_.serial.portNames);
        // Each reading follows a hot-plug event: the news a lost device waits for.
        portList_->OnReading([this](const std::vector<port_discovery::SerialDevice>& devices) {
            if (comeback_) {
                comeback_->DevicesRead(devices);
            }
        });
    }

    m_cboBaudRate.AddItem(protocol::kBaudRateItem);
    m_cboBaudRate.SelectIndex(0);

    m_txtVersion.SetText(protocol::VersionText());

    m_sldMotorSpeed.SetRange(0, 100);
    m_sldMotorSpeed.SetPos(0);
    m_motorSpeedText = MotorSpeedText(0, " Percent");
    m_txtMotorSpeed.SetText(m_motorSpeedText);

    m_pwmInverted = 0;
    m_manualSpeed = 0;
    m_chkUseSensor.SetCheck(true);

    m_nodeAddress = protocol::kNodeAddress;
    AddKeyboardShortcuts(*this);
    NameControlsForScreenReaders(*this);
    platform::FocusFrame::Attach(*this);
    // No focus is chosen here: the platform gives it to the first tab stop, the port list.
}

void CDravixDlg::OnControlEvent(int id, panel_core::ControlEvent event) {
    if (RouteRowEvent(id, event)) {
        return;
    }
    const auto route = std::find_if(kRoutes.begin(), kRoutes.end(),
                                    [&](const Route& r) { return r.id == id && r.event == event; });
    if (route != kRoutes.end()) {
        (this->*(route->handler))();
    }
}

void CDravixDlg::OnPortOpened(int opened) {
    toUi_.RunAndWait([this, opened] { HandlePortOpened(opened); });
}

void CDravixDlg::OnPortClosed(int closed) {
    toUi_.RunAndWait([this, closed] { HandlePortClosed(closed); });
}

void CDravixDlg::OnDataReceived(const char* received, unsigned long count) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(received);
    const std::vector<std::uint8_t> bytes(first, first + count);
    toUi_.RunAndWait([this, &bytes] {
        // The watch first: what the replies themselves say on the status line stands after it.
        replyWatch_->Received(bytes);
        ForEachReplyActedOn(bytes, [this](const protocol::Reply& reply) {
            DecodeReply(reply);
            m_valueMarks.ConfirmByReply(reply);
        });
    });
}

void CDravixDlg::OnDataWritten(int result) {
    if (result >= 0) {
        return;
    }
    toUi_.RunAndWait([this] {
        if (setAll_.stage == SetAllStage::ReadingBack) {
            ++setAll_.framesNotSent;
        }
    });
}

bool CDravixDlg::SendCommand(std::uint8_t code, std::uint8_t value, serial::ReplaceKey replaceKey) {
    return SendFrame(protocol::CommandFrame::Short(m_nodeAddress, code, value), replaceKey);
}

bool CDravixDlg::SendFrame(const protocol::CommandFrame& frame, serial::ReplaceKey replaceKey) {
    // Until the unit on a port that came back has said which one it is, only that is asked.
    if (returnCheck_.Pending() && frame.Code() != protocol::CMD_GET_FIRMWARE_VERSION) {
        return false;
    }
    if (link_.RequestWrite(frame.bytes(), replaceKey) == serial::WriteAccepted::Refused) {
        messages_.ShowMessage(kMsgTooManyRequests);
        return false;
    }
    replyWatch_->Sent(frame.bytes());
    return true;
}

void CDravixDlg::BusyPause() {
    busy_.Pause(options_.busyPause);
}

}  // namespace fancfg::panel
