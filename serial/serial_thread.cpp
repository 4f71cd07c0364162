#include "serial/serial_thread.h"

#include <mutex>
#include <optional>
#include <string>

#include "serial/thread_priority.h"

namespace fancfg::serial {
namespace {

std::string_view WriteFailure(std::size_t count, bool portOpen) {
    if (count == 0) {
        return kWriteNothingToSend;
    }
    return portOpen ? kWriteRefused : kWritePortNotOpen;
}

}  // namespace

SerialThread::SerialThread(CSerialIO& client)
    : client_(client), shared_(*client.shared_), thread_([this] { Run(); }) {}

SerialThread::~SerialThread() {
    Stop();
}

void SerialThread::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    shared_.stopping.store(true, std::memory_order_release);
    shared_.stopEvent.Signal();
    shared_.NotifyWorker();
    thread_.join();
}

bool SerialThread::Stopping() const {
    return shared_.stopping.load(std::memory_order_acquire);
}

void SerialThread::Run() {
    RaiseCurrentThreadPriority();
    while (!Stopping()) {
        {
            std::unique_lock lock(shared_.wakeMutex);
            shared_.wake.wait(lock, [this] { return Stopping() || shared_.HasWork(); });
        }
        if (!Stopping()) {
            Pass();
        }
    }
}

// Every step checks for a stop before it reports: once destruction has begun no callback runs,
// and whatever the pass left open is closed by the client after the thread has ended.
void SerialThread::Pass() {
    const std::uint32_t openTicket = shared_.openRequest.load(std::memory_order_acquire);
    bool linkLost = false;
    if (openTicket != 0) {
        if (!shared_.port.IsOpen()) {
            Open(openTicket);
        } else {
            linkLost = Read();
        }
    }
    if (Stopping()) {
        return;
    }
    // Once the device is gone a write can only fail with a message of its own; the request goes
    // with the port instead, and the loss is reported once.
    if (!linkLost) {
        ServeWrite();
    }
    if (Stopping()) {
        return;
    }
    ServeClose();
    // A close request of this pass may have closed the failed port already; then the user asked
    // for what happened and there is nothing more to report.
    if (linkLost && !Stopping() && shared_.port.IsOpen()) {
        ReportLinkLost(openTicket);
    }
}

void SerialThread::Open(std::uint32_t openTicket) {
    std::string name;
    bool quietly = false;
    {
        std::lock_guard lock(shared_.nameMutex);
        name = shared_.portName;
        quietly = shared_.openQuietly;
    }
    portName_ = name;
    const std::string path = shared_.portNames.Resolve(name);
    const std::optional<OpenError> failure = shared_.port.Open(shared_.lineSettings, path);
    const bool opened = !failure;
    {
        std::lock_guard lock(shared_.nameMutex);
        shared_.remote = opened ? shared_.port.Remote() : std::nullopt;
    }
    // Recorded before the failure is reported, since its receiver may hold it for long (until
    // the user has seen it): the record keeps the order in which things happened on the line. A
    // retry while a device is away fails many times over; only the one that finds it is worth a
    // line.
    if (opened) {
        Tell(LinkEventKind::Opened, {}, path);
    } else if (!quietly) {
        const LinkFailure reported{LinkFailureKind::OpenFailed, name, *failure};
        Tell(LinkEventKind::OpenFailed, {}, path, &reported);
        Report(reported);
    }
    if (!Stopping()) {
        client_.OnPortOpened(opened ? 1 : 0);
    }
    if (!opened) {
        // Only the request that was served is withdrawn; one raised meanwhile stays.
        shared_.openRequest.compare_exchange_strong(openTicket, 0, std::memory_order_acq_rel);
    }
}

SerialThread::Closing SerialThread::ClosePort() const {
    const bool wasOpen = shared_.port.IsOpen();
    return Closing{wasOpen, shared_.port.Close()};
}

std::optional<LinkFailure> SerialThread::CloseFailure(Closing closing) const {
    if (closing.wasOpen && !closing.closed) {
        return LinkFailure{LinkFailureKind::CloseFailed, portName_};
    }
    return std::nullopt;
}

void SerialThread::Report(const LinkFailure& failure) const {
    client_.OnLinkFailure(failure);
}

bool SerialThread::Read() {
    const ReadResult result =
        shared_.port.Read(readBuffer_, shared_.timing.readWindow, &shared_.stopEvent);
    if (result.status == ReadStatus::Failed) {
        Tell(LinkEventKind::ReadFailed);
        return true;
    }
    if (result.status == ReadStatus::Ok && result.count > 0) {
        Tell(LinkEventKind::Read,
             {reinterpret_cast<const std::uint8_t*>(readBuffer_.data()), result.count});
    }
    if (result.status == ReadStatus::Ok && result.count > 0 && !Stopping()) {
        client_.OnDataReceived(readBuffer_.data(), static_cast<unsigned long>(result.count));
    }
    return false;
}

void SerialThread::ServeWrite() {
    if (!shared_.writeRequest.load(std::memory_order_acquire)) {
        return;
    }
    const std::optional<std::size_t> count = TakeWaitingFrame();
    if (!count) {
        return;
    }
    const bool tried = *count != 0 && shared_.port.IsOpen();
    const bool sent = tried && shared_.port.Write({outgoing_.data(), *count});
    const std::span<const std::uint8_t> frame(outgoing_.data(), *count);
    // As with a failed open, the record hears of it before it is reported.
    if (tried && !sent) {
        const LinkFailure reported{LinkFailureKind::WriteFailed, portName_};
        Tell(LinkEventKind::WriteFailed, frame, WriteFailure(*count, shared_.port.IsOpen()),
             &reported);
        Report(reported);
    } else {
        Tell(sent ? LinkEventKind::Written : LinkEventKind::WriteFailed, frame,
             sent ? std::string_view{} : WriteFailure(*count, shared_.port.IsOpen()));
    }
    if (!sent && !Stopping()) {
        client_.OnDataWritten(-1);
    }
}

std::optional<std::size_t> SerialThread::TakeWaitingFrame() {
    std::lock_guard lock(shared_.writeMutex);
    const std::optional<std::size_t> count = shared_.writes.Pop(outgoing_);
    shared_.writeRequest.store(!shared_.writes.Empty(), std::memory_order_release);
    return count;
}

void SerialThread::DropWaitingWrites() {
    // One frame at a time, so that the record names each frame that never went out.
    for (;;) {
        const std::optional<std::size_t> count = TakeWaitingFrame();
        if (!count) {
            return;
        }
        Tell(LinkEventKind::WriteFailed, {outgoing_.data(), *count}, kWriteDroppedWithPort);
        if (!Stopping()) {
            client_.OnDataWritten(-1);
        }
    }
}

void SerialThread::ServeClose() {
    if (!shared_.closeRequest.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    const Closing closing = ClosePort();
    const std::optional<LinkFailure> failed = CloseFailure(closing);
    Tell(closing.closed ? LinkEventKind::Closed : LinkEventKind::CloseFailed, {}, {},
         failed ? &*failed : nullptr);
    if (failed) {
        Report(*failed);
    }
    DropWaitingWrites();
    if (!Stopping()) {
        client_.OnPortClosed(closing.closed ? 1 : 0);
    }
}

void SerialThread::ReportLinkLost(std::uint32_t openTicket) {
    const Closing closing = ClosePort();
    const LinkFailure lost{LinkFailureKind::LinkLost, portName_};
    Tell(LinkEventKind::LinkLost, {}, {}, &lost);
    if (const std::optional<LinkFailure> failed = CloseFailure(closing)) {
        Report(*failed);
    }
    DropWaitingWrites();
    // The port is no longer wanted open, unless the user asked again meanwhile.
    shared_.openRequest.compare_exchange_strong(openTicket, 0, std::memory_order_acq_rel);
    if (!shared_.deferLinkLostMessage) {
        Report(lost);
    }
    if (!Stopping()) {
        client_.OnPortClosed(CSerialIO::kPortClosedLinkLost);
    }
}

void SerialThread::Tell(LinkEventKind kind, std::span<const std::uint8_t> bytes,
                        std::string_view detail, const LinkFailure* failure) const {
    if (shared_.observer != nullptr) {
        shared_.observer->OnLinkEvent({kind, portName_, bytes, detail, failure});
    }
}

}  // namespace fancfg::serial
