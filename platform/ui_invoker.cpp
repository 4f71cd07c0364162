#include "platform/ui_invoker.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace fancfg::platform {
namespace {

posix::UniqueFd MakeWakeFd() {
    posix::UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    return fd;
}

void Wake(int fd) {
    const std::uint64_t one = 1;
    ssize_t written;
    do {
        written = ::write(fd, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
    // EAGAIN means the counter is already far from zero: the loop is woken anyway.
}

void Acknowledge(int fd) {
    std::uint64_t count = 0;
    ssize_t got;
    do {
        got = ::read(fd, &count, sizeof count);
    } while (got < 0 && errno == EINTR);
}

}  // namespace

// Only the eventfd wakes the event loop, so nothing of a job crosses threads inside Qt's
// machinery.
UiInvoker::UiInvoker()
    : wakeFd_(MakeWakeFd()),
      queue_([fd = wakeFd_.Get()] { Wake(fd); }),
      notifier_(std::make_unique<QSocketNotifier>(wakeFd_.Get(), QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Drain(); });
}

UiInvoker::~UiInvoker() {
    // Nothing is woken any more before the notifier and then the eventfd go.
    queue_.StopWaking();
    notifier_.reset();
}

void UiInvoker::Drain() {
    Acknowledge(wakeFd_.Get());
    queue_.Drain();
}

}  // namespace fancfg::platform
