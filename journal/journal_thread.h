#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "journal/journal.h"

namespace fancfg::journal {

// Keeps a journal on a thread of its own, so that a slow store (a file another process holds
// locked, a server that does not answer) never holds up the caller: the user-interface thread
// hands entries and questions over and goes on. Nothing is opened, and no thread started, until
// the first task: a program that never records pays nothing at start-up.
class JournalThread {
  public:
    // Runs on the thread, once, before the first task: opens the store, which may mean
    // connecting to a server. Null: no journal can be kept, and every task is given null.
    using Opener = std::function<std::unique_ptr<Journal>()>;
    using Task = std::function<void(Journal* journal)>;

    explicit JournalThread(Opener open,
                           std::chrono::milliseconds shutdownWait = std::chrono::seconds(2));
    // Lets the tasks waiting finish for up to shutdownWait. A store still stalled then is left to
    // finish on its own: the program's exit must not wait on a server that is gone.
    ~JournalThread();
    JournalThread(const JournalThread&) = delete;
    JournalThread& operator=(const JournalThread&) = delete;

    // Queues a task. No task is refused: the tasks wait only while the store is stalled in one
    // call, which its own timeouts bound, and each entry refused would be an entry lost.
    void Post(Task task);
    // Tasks posted and not yet begun.
    std::size_t Queued() const;
    // Waits until every task posted so far has run, or the deadline passes; true when they have.
    bool WaitIdle(std::chrono::milliseconds deadline);

  private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::chrono::milliseconds shutdownWait_;
    std::thread thread_;  // started by the first Post
};

}  // namespace fancfg::journal
