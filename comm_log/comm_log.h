#pragma once
// The process's record of the conversation with the controller: every frame written, every read,
// every failure, open, close and lost link, and every message shown. Bounded: it keeps the
// latest entries and counts the ones it let go. Safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm_log/entry.h"

namespace fancfg::comm_log {

using EntryPtr = std::shared_ptr<const Entry>;

class CommLog {
  public:
    static constexpr std::size_t kDefaultCapacity = 100'000;

    // Called for every entry as it is added, on the adding thread, one at a time and in entry
    // order. A listener must not call back into the log, and must not wait: the thread adding
    // the entry (the serial worker) waits for it.
    using Listener = std::function<void(const EntryPtr&)>;

    // Keeps a listener registered for as long as it lives; the log must outlive it.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

      private:
        friend class CommLog;
        Subscription(CommLog* log, std::list<Listener>::iterator position)
            : log_(log), position_(position) {}
        void Release();
        CommLog* log_ = nullptr;
        std::list<Listener>::iterator position_{};
    };

    explicit CommLog(std::size_t capacity = kDefaultCapacity);
    CommLog(const CommLog&) = delete;
    CommLog& operator=(const CommLog&) = delete;

    // Stamps the entry with the time and the next number, keeps it, and hands it to every
    // listener. Returns its number.
    std::uint64_t Add(EntryKind kind, std::string port, std::string hex, std::string text);

    // The kept entries numbered above `number`, oldest first, at most `limit` of them.
    std::vector<EntryPtr> EntriesAfter(std::uint64_t number,
                                       std::size_t limit = static_cast<std::size_t>(-1)) const;
    std::vector<EntryPtr> Entries() const { return EntriesAfter(0); }

    std::size_t Size() const;
    std::size_t Capacity() const { return capacity_; }
    // Entries let go to stay within the capacity since the start or the last Clear.
    std::uint64_t Dropped() const;
    // The number of the latest entry (0 before the first).
    std::uint64_t LastNumber() const;
    // Forgets the kept entries and the dropped count; numbering goes on. Returns the number of
    // the last entry forgotten (LastNumber() at the moment of clearing): a reader that goes on
    // after it misses nothing added since.
    std::uint64_t Clear();

    [[nodiscard]] Subscription Listen(Listener listener);

  private:
    void Remove(std::list<Listener>::iterator position);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<EntryPtr> entries_;
    std::uint64_t lastNumber_ = 0;
    std::uint64_t dropped_ = 0;
    std::list<Listener> listeners_;
};

}  // namespace fancfg::comm_log
