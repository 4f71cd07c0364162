#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace fancfg::panel_core {

// The queue behind every view's hand-off of work to the user-interface thread, and its rules; a
// view only adds its toolkit's way of waking that thread, which then calls Drain().
//
// Work runs in the order the calls are made. RunAndWait waits until the work is done; while the
// user-interface thread is busy (a busy pause), callers wait with it. Post hands work over
// without waiting. After Shutdown() no work runs any more and every waiting caller returns at
// once, so a thread being joined by the user-interface thread can never deadlock it. Work
// travels under the queue's own lock; nothing of it crosses threads inside a toolkit.
class HandOffQueue {
    struct State;

  public:
    // Asks the user-interface thread to call Drain() soon. Called from any thread with the
    // queue's lock held, each time work is queued: it must neither wait nor call the queue.
    using Wake = std::function<void()>;

    // Must be made on the user-interface thread.
    explicit HandOffQueue(Wake wake);
    ~HandOffQueue();
    HandOffQueue(const HandOffQueue&) = delete;
    HandOffQueue& operator=(const HandOffQueue&) = delete;

    // Runs work on the user-interface thread and waits for it. Called on that thread itself, runs
    // it directly. Returns false when the work did not run because Shutdown() came first.
    bool RunAndWait(std::function<void()> work);

    // Hands work to the user-interface thread without waiting for it, from any thread, that
    // thread included (the work then runs later, never within the call). Posted work runs in the
    // order of the posts, also while a nested event loop (a message box) is open. Returns false
    // when it will not run because Shutdown() came first. Work that uses an object must itself
    // make sure, when it runs, that the object still exists.
    bool Post(std::function<void()> work);

    // Runs what waits, on the user-interface thread, when the wake-up arrives. Posted work goes
    // first: whatever a thread posted before it called RunAndWait was posted earlier. A nested
    // event loop inside one piece of work (a message box) leaves the rest of its kind queued, so
    // the order of completion stays the order of the calls; posted work still runs inside a loop
    // opened by waited-for work, whose caller is held anyway.
    void Drain();

    // Posts to this queue and may outlive it: once the queue is shut down or gone, posting does
    // nothing and returns false.
    class Poster {
      public:
        bool Post(std::function<void()> work) const;

      private:
        friend class HandOffQueue;
        explicit Poster(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };
    Poster MakePoster() const { return Poster(state_); }

    void Shutdown();
    bool IsShutDown() const;
    // Callers of RunAndWait whose work waits to start: what a caller can wait for before it
    // shuts the queue down under a waiting thread.
    std::size_t WaitingCalls() const;
    // True on the thread that made this queue.
    bool IsUiThread() const;

    // Shuts the queue down and never wakes again: what the view calls before it takes its
    // wake-up apart. Queued work is dropped (it holds references into its callers' frames, and
    // they have been told to return).
    void StopWaking();

  private:
    std::shared_ptr<State> state_;
};

}  // namespace fancfg::panel_core
