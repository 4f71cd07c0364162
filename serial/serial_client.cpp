#include "serial/serial_client.h"

#include <cstdio>
#include <mutex>

#include "serial/client_state.h"
#include "serial/port_factory.h"
#include "serial/serial_thread.h"

namespace fancfg::serial {

CSerialIO::Shared::Shared(SerialClientOptions options)
    : timing(options.timing),
      ownPort(options.port != nullptr ? nullptr : std::make_unique<PortPerOpen>()),
      port(options.port != nullptr ? *options.port : *ownPort),
      portNames(std::move(options.portNames)),
      observer(options.observer),
      deferLinkLostMessage(options.deferLinkLostMessage) {}

bool CSerialIO::Shared::HasWork() const {
    return openRequest.load(std::memory_order_acquire) != 0 ||
           writeRequest.load(std::memory_order_acquire) ||
           closeRequest.load(std::memory_order_acquire);
}

void CSerialIO::Shared::NotifyWorker() {
    // Passing through the lock orders this wake-up after the worker's last look at the flags,
    // so it cannot fall between that look and its sleep.
    { std::lock_guard lock(wakeMutex); }
    wake.notify_one();
}

// The worker starts last, once every field it reads is in place.
CSerialIO::CSerialIO(SerialClientOptions options)
    : shared_(std::make_unique<Shared>(std::move(options))),
      thread_(std::make_unique<SerialThread>(*this)) {}

CSerialIO::~CSerialIO() {
    StopWorker();
}

void CSerialIO::RequestOpen(const std::string& portName) {
    RaiseOpen(portName, false);
}

void CSerialIO::RequestReopen(const std::string& portName) {
    RaiseOpen(portName, true);
}

void CSerialIO::RaiseOpen(const std::string& portName, bool quietly) {
    {
        std::lock_guard lock(shared_->nameMutex);
        shared_->portName = portName;
        shared_->openQuietly = quietly;
    }
    std::uint32_t ticket = 0;
    while (ticket == 0) {  // 0 means "not wanted"; skip it when the counter wraps
        ticket = shared_->lastOpenTicket.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    shared_->openRequest.store(ticket, std::memory_order_release);
    shared_->NotifyWorker();
}

void CSerialIO::RequestClose() {
    // The open request goes first: raised the other way round, the worker could serve the close
    // and, before the open request is withdrawn, open the port again in its next pass.
    shared_->openRequest.store(0, std::memory_order_release);
    shared_->closeRequest.store(true, std::memory_order_release);
    shared_->NotifyWorker();
}

WriteAccepted CSerialIO::RequestWrite(std::span<const std::uint8_t> frame, ReplaceKey replaceKey) {
    WriteAccepted accepted = WriteAccepted::Refused;
    {
        std::lock_guard lock(shared_->writeMutex);
        accepted = shared_->writes.Push(frame, replaceKey);
        shared_->writeRequest.store(!shared_->writes.Empty(), std::memory_order_release);
    }
    if (accepted != WriteAccepted::Refused) {
        shared_->NotifyWorker();
    }
    return accepted;
}

std::string CSerialIO::PortName() const {
    std::lock_guard lock(shared_->nameMutex);
    return shared_->portName;
}

bool CSerialIO::WritesWaiting() const {
    return shared_->writeRequest.load(std::memory_order_acquire);
}

std::optional<RemoteLink> CSerialIO::Remote() const {
    std::lock_guard lock(shared_->nameMutex);
    return shared_->remote;
}

void CSerialIO::StopWorker() {
    shared_->openRequest.store(0, std::memory_order_release);
    thread_->Stop();
    if (!shared_->port.IsOpen()) {
        return;
    }
    if (!shared_->port.Close()) {
        OnLinkFailure({LinkFailureKind::CloseFailed, PortName()});
        return;
    }
    if (shared_->observer != nullptr) {
        shared_->observer->OnLinkEvent({LinkEventKind::Closed, PortName()});
    }
}

void CSerialIO::OnPortOpened(int opened) {
    std::fputs(opened != 0 ? "port open successfully\n" : "port open failed\n", stdout);
}

void CSerialIO::OnPortClosed(int closed) {
    if (closed == kPortClosedLinkLost) {
        std::fputs("port connection lost\n", stdout);
        return;
    }
    std::fputs(closed != 0 ? "port close successfully\n" : "port close failed\n", stdout);
}

void CSerialIO::OnLinkFailure(const LinkFailure& failure) {
    // One call per line, so that lines from two threads never interleave.
    std::fprintf(stderr, "port failure %d on %s (open step %d, error %d)\n",
                 static_cast<int>(failure.kind), failure.port.c_str(),
                 static_cast<int>(failure.open.step), failure.open.error);
}

void CSerialIO::OnDataReceived(const char* /*data*/, unsigned long /*count*/) {}

void CSerialIO::OnDataWritten(int result) {
    if (result < 0) {
        std::fputs("write error\n", stdout);
    } else {
        std::printf("%d bytes send\n", result);
    }
}

}  // namespace fancfg::serial
