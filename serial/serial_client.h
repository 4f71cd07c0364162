#pragma once
// Public face of the serial transport for its users (the panel). The implementation of the
// worker and the port lives in serial_thread.* and serial_port.*.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "serial/line_settings.h"
#include "serial/link_failure.h"
#include "serial/link_observer.h"
#include "serial/port.h"
#include "serial/port_names.h"
#include "serial/write_request.h"

namespace fancfg::serial {

class SerialThread;

struct SerialTiming {
    // How long one read of the open port lasts when fewer than 300 bytes arrive.
    std::chrono::milliseconds readWindow{902};
};

struct SerialClientOptions {
    SerialTiming timing{};
    // Null: the client's own port, which takes the implementation for each name it opens from
    // MakePort. Tests pass their own; it must outlive the client.
    Port* port = nullptr;
    // How "COMn" names map to device paths.
    PortNameMap portNames{};
    // Null: nobody watches the line. Told of every write, read, failure, open and close.
    LinkObserver* observer = nullptr;
    // True: a lost link is reported by OnPortClosed alone, not by OnLinkFailure; the client
    // tells the user itself once it knows whether the device comes back (the panel waits for it
    // first).
    bool deferLinkLostMessage = false;
};

// The serial client: three requests that return at once, and five callbacks raised on the
// worker thread. Write requests wait first in, first out (at most kWriteQueueCapacity of them);
// the worker writes one per pass, so each reply gets a read window of its own. Requests still
// waiting when the port closes, or when its link is lost, go with the port: each is reported as
// a write not carried out.
class CSerialIO {
  public:
    // OnPortClosed's argument when the link failed under an open port (device unplugged).
    static constexpr int kPortClosedLinkLost = 2;

    explicit CSerialIO(SerialClientOptions options = {});
    virtual ~CSerialIO();
    CSerialIO(const CSerialIO&) = delete;
    CSerialIO& operator=(const CSerialIO&) = delete;

    void RequestOpen(const std::string& portName);
    // An open that tries again after a lost link: a failure shows no message and is not
    // recorded, only reported by OnPortOpened(0), since the caller will try again soon.
    void RequestReopen(const std::string& portName);
    void RequestClose();
    // Copies the frame (at most 1024 bytes) into the queue; a count of 0 is served as a failed
    // write. Refused, with nothing sent, when the queue is full; see ReplaceKey for replaceKey.
    WriteAccepted RequestWrite(std::span<const std::uint8_t> frame,
                               ReplaceKey replaceKey = kNoReplaceKey);

    // The name used by the last open request.
    std::string PortName() const;
    // Whether write requests still wait in the queue. Once none does, the last one taken is being
    // written, and StopWorker lets that write finish before it closes the port.
    bool WritesWaiting() const;
    // Where the port opened last leads when it is on another machine (host, port and round
    // trip); nothing for a local device or a failed open. Set before OnPortOpened is raised.
    std::optional<RemoteLink> Remote() const;

  protected:
    // 1 = open, 0 = the attempt failed.
    virtual void OnPortOpened(int opened);
    // 1 = closed, 0 = was not open or the close failed, kPortClosedLinkLost = link failed.
    virtual void OnPortClosed(int closed);
    // The bytes of one read (1..300), followed by a zero byte; valid only during the call.
    virtual void OnDataReceived(const char* data, unsigned long count);
    // Always -1: a write failed or could not be carried out.
    virtual void OnDataWritten(int result);
    // A failure the user is to hear of: an open (not a quiet reopen), a write the device refused,
    // a close of an open port, a lost link (unless deferLinkLostMessage). Raised after the
    // observer has been told and before the callback that ends the request (OnPortOpened(0),
    // OnDataWritten(-1), OnPortClosed); the worker waits until it returns, so a receiver that
    // waits for the user holds the line meanwhile. Also raised while the worker is being
    // stopped, and on the stopping thread for a port that will not close then; a receiver must
    // outlive StopWorker. This default writes the failure's data to standard error.
    virtual void OnLinkFailure(const LinkFailure& failure);

    // Stops the worker (a read in progress ends at once) and then closes the port if it is open,
    // without raising a callback. Idempotent. A derived class calls it first in its destructor so
    // that no callback reaches a half-destroyed object.
    void StopWorker();

  private:
    friend class SerialThread;
    void RaiseOpen(const std::string& portName, bool quietly);
    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::unique_ptr<SerialThread> thread_;
};

}  // namespace fancfg::serial
