#pragma once
// The panel's one connection to the controller: the serial client with its worker and request
// queue, the recorder that puts the line into the communication log, and the prompts in which
// the failures the transport reports are worded (port_diagnosis) and shown.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "comm_log/comm_log.h"
#include "comm_log/serial_recorder.h"
#include "panel_core/prompts.h"
#include "panel_core/recorded_prompts.h"
#include "serial/serial_client.h"

namespace fancfg::panel {

// What the worker reports, under the serial client's names; called on the worker thread.
class LinkEvents {
  public:
    virtual void OnPortOpened(int opened) = 0;
    virtual void OnPortClosed(int closed) = 0;
    virtual void OnDataReceived(const char* data, unsigned long count) = 0;
    virtual void OnDataWritten(int result) = 0;

  protected:
    ~LinkEvents() = default;
};

class ControllerLink {
  public:
    // Takes references only: nothing is shown, recorded or started until Start. A failed open is
    // explained from the system's diagnosis. `prompts` is told the worker's failures on the
    // worker's thread, which waits until the box is dismissed.
    ControllerLink(serial::SerialClientOptions options, panel_core::Prompts& prompts,
                   comm_log::CommLog& log, comm_log::SerialRecorder::ContextSource context);
    // Shuts down first.
    ~ControllerLink();
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    // Starts the worker, which reports to events from now until Shutdown. Once only.
    void Start(LinkEvents& events);
    // Stops the worker (a read in progress ends at once) and closes the port if it is open. No
    // event is reported afterwards; later requests wait unserved. Idempotent; never from an
    // event.
    void Shutdown();

    // The serial client's requests; before Start they are refused (a write) or do nothing.
    void RequestOpen(const std::string& portName);
    // A quiet open of a port whose link was lost (see CSerialIO::RequestReopen).
    void RequestReopen(const std::string& portName);
    void RequestClose();
    serial::WriteAccepted RequestWrite(std::span<const std::uint8_t> frame,
                                       serial::ReplaceKey replaceKey = serial::kNoReplaceKey);
    // The name used by the last open request (empty before Start).
    std::string PortName() const;
    // Where the port opened last leads when it is on another machine.
    std::optional<serial::RemoteLink> Remote() const;
    // Whether write requests are still waiting for the worker (false before Start).
    bool WritesWaiting() const;

    // The prompts of the transport, shared with the panel's own messages: each text is put into
    // the communication log as it is shown.
    panel_core::Prompts& Messages() { return messages_; }
    // Words a failure of the port and shows it in a box; returns when the box is dismissed. The
    // worker's failures come here on its thread, which waits meanwhile; the panel calls it for a
    // lost link it told the user of later.
    void ShowFailure(const serial::LinkFailure& failure);

  private:
    class Client;

    panel_core::RecordedPrompts messages_;
    comm_log::SerialRecorder recorder_;
    serial::SerialClientOptions options_;
    std::unique_ptr<Client> client_;
};

}  // namespace fancfg::panel
