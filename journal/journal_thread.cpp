/*
 * Runs posted tasks one at a time, in posting order, on a thread that the first post starts.
 * Callers and the thread share one State under one mutex: `wake` tells the thread of a task or of
 * shutdown, `idle` tells waiters that a task has ended or that the thread is done. The journal is
 * opened, used and destroyed on that thread.
 */
#include "journal/journal_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace fancfg::journal {

// Shared with the thread, so that a thread left to finish on its own still has all it uses.
struct JournalThread::State {
    Opener open;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> tasks;
    bool busy = false;
    bool stopping = false;
    bool finished = false;
};

JournalThread::JournalThread(Opener open, std::chrono::milliseconds shutdownWait)
    : state_(std::make_shared<State>()), shutdownWait_(shutdownWait) {
    state_->open = std::move(open);
}

JournalThread::~JournalThread() {
    if (!thread_.joinable()) {
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_all();
    const bool finished =
        state_->idle.wait_for(lock, shutdownWait_, [this] { return state_->finished; });
    lock.unlock();
    if (finished) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

void JournalThread::Post(Task task) {
    const std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    if (!thread_.joinable()) {
        // Captures the shared state and not `this`, since a detached thread may outlive the
        // object.
        thread_ = std::thread([state = state_] { Run(state); });
    }
    state_->wake.notify_one();
}

std::size_t JournalThread::Queued() const {
    const std::lock_guard lock(state_->mutex);
    return state_->tasks.size();
}

bool JournalThread::WaitIdle(std::chrono::milliseconds deadline) {
    std::unique_lock lock(state_->mutex);
    // An empty queue is not enough: the last task leaves the queue before it runs.
    return state_->idle.wait_for(lock, deadline,
                                 [this] { return state_->tasks.empty() && !state_->busy; });
}

void JournalThread::Run(const std::shared_ptr<State>& state) {
    std::unique_ptr<Journal> journal = state->open ? state->open() : nullptr;
    std::unique_lock lock(state->mutex);
    for (;;) {
        // Stopping does not discard work: with three tasks queued, all three run before the loop
        // ends.
        state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->tasks.empty()) {
            break;  // stopping, and nothing left to do
        }
        Task task = std::move(state->tasks.front());
        state->tasks.pop_front();
        state->busy = true;
        // Released while the task runs, so that Post and Queued need not wait for the store.
        lock.unlock();
        task(journal.get());
        lock.lock();
        state->busy = false;
        state->idle.notify_all();
    }
    lock.unlock();
    journal.reset();  // its last flush
    lock.lock();
    state->finished = true;
    state->idle.notify_all();
}

}  // namespace fancfg::journal
