/*
 * Passes the panel's requests to a serial client that exists only from Start on, and sends the
 * client's callbacks back the other way. Port events go straight to the LinkEvents given to Start,
 * while failures are worded and shown here. Shutdown stops the worker but keeps the client object,
 * so the null checks tell only whether Start has run.
 */
#include "panel_core/controller_link.h"

#include <utility>

#include "port_diagnosis/link_failure_message.h"
#include "port_diagnosis/open_failure.h"

namespace fancfg::panel {

// The serial client, handing each callback on to the events it was started with.
class ControllerLink::Client final : public serial::CSerialIO {
  public:
    Client(serial::SerialClientOptions options, LinkEvents& events, ControllerLink& link)
        : CSerialIO(std::move(options)), events_(events), link_(link) {}
    // Stopping here, not in the base class, matters because the worker calls the overrides below,
    // which are gone once this destructor has finished.
    ~Client() override { StopWorker(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void Stop() { StopWorker(); }

  protected:
    void OnPortOpened(int opened) override { events_.OnPortOpened(opened); }
    void OnPortClosed(int closed) override { events_.OnPortClosed(closed); }
    void OnDataReceived(const char* data, unsigned long count) override {
        events_.OnDataReceived(data, count);
    }
    void OnDataWritten(int result) override { events_.OnDataWritten(result); }
    void OnLinkFailure(const serial::LinkFailure& failure) override { link_.ShowFailure(failure); }

  private:
    // Held by reference, so the events object must outlive the worker.
    LinkEvents& events_;
    ControllerLink& link_;
};

ControllerLink::ControllerLink(serial::SerialClientOptions options, panel_core::Prompts& prompts,
                               comm_log::CommLog& log,
                               comm_log::SerialRecorder::ContextSource context)
    : messages_(prompts, log), recorder_(log, std::move(context)), options_(std::move(options)) {
    // The client receives a copy of these options with this pointer in it, so it must be set
    // before Start, and recorder_ must stay where it is.
    options_.observer = &recorder_;
}

ControllerLink::~ControllerLink() {
    // The worker uses the message boxes and the recorder: it stops here, before any member goes.
    Shutdown();
}

void ControllerLink::Start(LinkEvents& events) {
    // A second call changes nothing: the events of the first call stay in use.
    if (!client_) {
        client_ = std::make_unique<Client>(options_, events, *this);
    }
}

void ControllerLink::Shutdown() {
    if (client_) {
        client_->Stop();
    }
}

void ControllerLink::ShowFailure(const serial::LinkFailure& failure) {
    // Wording comes first, as the box needs both the text and its explanation.
    const port_diagnosis::LinkFailureMessage message =
        port_diagnosis::WordLinkFailure(failure, port_diagnosis::ExplainOpenFailureText);
    messages_.ShowExplainedMessage(message.text, message.explanation);
}

void ControllerLink::RequestOpen(const std::string& portName) {
    if (client_) {
        client_->RequestOpen(portName);
    }
}

void ControllerLink::RequestReopen(const std::string& portName) {
    if (client_) {
        client_->RequestReopen(portName);
    }
}

void ControllerLink::RequestClose() {
    if (client_) {
        client_->RequestClose();
    }
}

serial::WriteAccepted ControllerLink::RequestWrite(std::span<const std::uint8_t> frame,
                                                   serial::ReplaceKey replaceKey) {
    // Refused tells the caller that the frame was not queued, as no client exists yet.
    return client_ ? client_->RequestWrite(frame, replaceKey) : serial::WriteAccepted::Refused;
}

std::string ControllerLink::PortName() const {
    return client_ ? client_->PortName() : std::string();
}

bool ControllerLink::WritesWaiting() const {
    return client_ && client_->WritesWaiting();
}

std::optional<serial::RemoteLink> ControllerLink::Remote() const {
    return client_ ? client_->Remote() : std::nullopt;
}

}  // namespace fancfg::panel
