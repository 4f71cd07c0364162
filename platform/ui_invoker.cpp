#include "platform/ui_invoker.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <QSocketNotifier>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace fancfg::platform {
namespace {

enum class Stage { Queued, Running, Done, Dropped };

struct Job {
    std::function<void()> work;
    Stage stage = Stage::Queued;  // guarded by State::mutex
};

}  // namespace

// Work travels through a queue of our own under our own lock; the event loop is only woken
// through an eventfd, so nothing of a job crosses threads inside Qt's machinery.
struct UiInvoker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    std::deque<std::function<void()>> posted;  // nobody waits for these
    bool shutDown = false;
    int wakeFd = -1;  // written under mutex while not shut down

    const std::thread::id uiThread = std::this_thread::get_id();
    // User-interface thread only.
    std::unique_ptr<QSocketNotifier> notifier;
    bool draining = false;
    bool drainingPosted = false;

    void Wake() const {
        const std::uint64_t one = 1;
        ssize_t written;
        do {
            written = ::write(wakeFd, &one, sizeof one);
        } while (written < 0 && errno == EINTR);
        // EAGAIN means the counter is already far from zero: the loop is woken anyway.
    }

    void Acknowledge() const {
        std::uint64_t count = 0;
        ssize_t got;
        do {
            got = ::read(wakeFd, &count, sizeof count);
        } while (got < 0 && errno == EINTR);
    }

    bool Post(std::function<void()> work) {
        const std::lock_guard lock(mutex);
        if (shutDown || wakeFd < 0) {
            return false;
        }
        posted.push_back(std::move(work));
        Wake();
        return true;
    }

    // Posted work goes first: whatever a thread posted before it called RunAndWait was posted
    // earlier. It also runs inside a nested event loop opened by waited-for work, whose caller
    // is held anyway; a nested loop inside posted work leaves the rest of it queued.
    void DrainPosted() {
        if (drainingPosted) {
            return;
        }
        drainingPosted = true;
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(mutex);
                if (posted.empty() || shutDown) {
                    posted.clear();
                    break;
                }
                work = std::move(posted.front());
                posted.pop_front();
            }
            work();
        }
        drainingPosted = false;
    }

    // Runs the queued work in order. A nested event loop inside one piece of work (a message
    // box) leaves the rest queued, so the order of completion stays the order of the calls.
    void Drain() {
        Acknowledge();
        DrainPosted();
        if (draining) {
            return;
        }
        draining = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(mutex);
                if (queue.empty()) {
                    break;
                }
                job = std::move(queue.front());
                queue.pop_front();
                if (shutDown) {
                    job->stage = Stage::Dropped;
                    continue;
                }
                job->stage = Stage::Running;
            }
            Finish(*job);
        }
        draining = false;
    }

    void Finish(Job& job) {
        // Marks the job done even if its work throws, so its caller is never left waiting.
        struct Completion {
            State& state;
            Job& job;
            ~Completion() {
                job.work = nullptr;  // captured references die while the caller still waits
                {
                    const std::lock_guard lock(state.mutex);
                    job.stage = Stage::Done;
                }
                state.changed.notify_all();
            }
        } completion{*this, job};
        job.work();
    }
};

UiInvoker::UiInvoker() : state_(std::make_shared<State>()) {
    state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    state_->notifier = std::make_unique<QSocketNotifier>(state_->wakeFd, QSocketNotifier::Read);
    QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, state_->notifier.get(),
                     [weak = std::weak_ptr<State>(state_)] {
                         if (const auto state = weak.lock()) {
                             state->Drain();
                         }
                     });
}

UiInvoker::~UiInvoker() {
    Shutdown();
    state_->notifier.reset();
    int fd = -1;
    {
        const std::lock_guard lock(state_->mutex);
        std::swap(fd, state_->wakeFd);
        // Queued work keeps references into its callers' frames; they have been told to return.
        state_->queue.clear();
        state_->posted.clear();
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

bool UiInvoker::RunAndWait(std::function<void()> work) {
    const std::shared_ptr<State> state = state_;
    if (std::this_thread::get_id() == state->uiThread) {
        if (IsShutDown()) {
            return false;
        }
        work();
        return true;
    }
    const auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock lock(state->mutex);
    if (state->shutDown) {
        return false;
    }
    state->queue.push_back(job);
    state->Wake();
    // Work that has started is always waited for: it may use the caller's data. Work that has
    // not started is abandoned by Shutdown() and will never start.
    state->changed.wait(lock, [&] {
        return job->stage == Stage::Done || (state->shutDown && job->stage == Stage::Queued);
    });
    return job->stage == Stage::Done;
}

bool UiInvoker::Post(std::function<void()> work) {
    return state_->Post(std::move(work));
}

bool UiInvoker::Poster::Post(std::function<void()> work) const {
    return state_ != nullptr && state_->Post(std::move(work));
}

void UiInvoker::Shutdown() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->shutDown = true;
    }
    state_->changed.notify_all();
}

bool UiInvoker::IsShutDown() const {
    const std::lock_guard lock(state_->mutex);
    return state_->shutDown;
}

std::size_t UiInvoker::WaitingCalls() const {
    const std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

bool UiInvoker::IsUiThread() const {
    return std::this_thread::get_id() == state_->uiThread;
}

}  // namespace fancfg::platform
