#include "panel_core/hand_off_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace fancfg::panel_core {
namespace {

enum class Stage { Queued, Running, Done, Dropped };

struct Job {
    std::function<void()> work;
    Stage stage = Stage::Queued;  // guarded by State::mutex
};

}  // namespace

struct HandOffQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    std::deque<std::function<void()>> posted;  // nobody waits for these
    bool shutDown = false;
    Wake wake;  // called under mutex; empty once the view stops waking

    const std::thread::id uiThread = std::this_thread::get_id();
    // User-interface thread only.
    bool draining = false;
    bool drainingPosted = false;

    bool Post(std::function<void()> work) {
        const std::lock_guard lock(mutex);
        if (shutDown || !wake) {
            return false;
        }
        posted.push_back(std::move(work));
        wake();
        return true;
    }

    // One piece of work at a time, each taken under the lock: posted work before waited-for
    // work, so what a thread posted before it called RunAndWait runs first even while this loop
    // is already running other callers' work. A nested loop opened by a piece of work takes no
    // more work of that piece's kind (a message box shown for a worker holds the rest of the
    // waited-for work; one opened by posted work holds the rest of the posted work).
    void Drain() {
        for (;;) {
            std::function<void()> postedWork;
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(mutex);
                if (shutDown) {
                    posted.clear();
                }
                if (!drainingPosted && !posted.empty()) {
                    postedWork = std::move(posted.front());
                    posted.pop_front();
                } else if (!draining) {
                    while (!queue.empty() && job == nullptr) {
                        job = std::move(queue.front());
                        queue.pop_front();
                        if (shutDown) {
                            job->stage = Stage::Dropped;
                            job = nullptr;
                        } else {
                            job->stage = Stage::Running;
                        }
                    }
                }
            }
            if (postedWork) {
                const Running running(drainingPosted);
                postedWork();
            } else if (job != nullptr) {
                const Running running(draining);
                Finish(*job);
            } else {
                return;
            }
        }
    }

    // Marks a kind of work as running on this thread for as long as one piece of it runs.
    struct Running {
        bool& flag;
        explicit Running(bool& running) : flag(running) { flag = true; }
        ~Running() { flag = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };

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

HandOffQueue::HandOffQueue(Wake wake) : state_(std::make_shared<State>()) {
    state_->wake = std::move(wake);
}

HandOffQueue::~HandOffQueue() {
    StopWaking();
}

bool HandOffQueue::RunAndWait(std::function<void()> work) {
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
    if (state->shutDown || !state->wake) {
        return false;
    }
    state->queue.push_back(job);
    state->wake();
    // Work that has started is always waited for: it may use the caller's data. Work that has
    // not started is abandoned by Shutdown() and will never start.
    state->changed.wait(lock, [&] {
        return job->stage == Stage::Done || (state->shutDown && job->stage == Stage::Queued);
    });
    return job->stage == Stage::Done;
}

bool HandOffQueue::Post(std::function<void()> work) {
    return state_->Post(std::move(work));
}

void HandOffQueue::Drain() {
    state_->Drain();
}

bool HandOffQueue::Poster::Post(std::function<void()> work) const {
    return state_ != nullptr && state_->Post(std::move(work));
}

void HandOffQueue::Shutdown() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->shutDown = true;
    }
    state_->changed.notify_all();
}

bool HandOffQueue::IsShutDown() const {
    const std::lock_guard lock(state_->mutex);
    return state_->shutDown;
}

std::size_t HandOffQueue::WaitingCalls() const {
    const std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

bool HandOffQueue::IsUiThread() const {
    return std::this_thread::get_id() == state_->uiThread;
}

void HandOffQueue::StopWaking() {
    Shutdown();
    Wake wake;
    {
        const std::lock_guard lock(state_->mutex);
        std::swap(wake, state_->wake);
        state_->queue.clear();
        state_->posted.clear();
    }
}

}  // namespace fancfg::panel_core
