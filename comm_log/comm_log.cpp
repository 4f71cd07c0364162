/*
 * Keeps the latest entries in a bounded queue and passes each new one to the listeners. One mutex
 * guards the queue, the counters and the listener list. Listen hands out a Subscription holding
 * the listener's place in the list, and its end leads back through Release to Remove.
 */
#include "comm_log/comm_log.h"

#include <algorithm>
#include <utility>

namespace fancfg::comm_log {

// The source is left with a null log, so its destructor removes nothing and the listener is erased
// once.
CommLog::Subscription::Subscription(Subscription&& other) noexcept
    : log_(std::exchange(other.log_, nullptr)), position_(other.position_) {}

CommLog::Subscription& CommLog::Subscription::operator=(Subscription&& other) noexcept {
    // Without this test, moving a subscription onto itself would unregister its own listener.
    if (this != &other) {
        Release();
        log_ = std::exchange(other.log_, nullptr);
        position_ = other.position_;
    }
    return *this;
}

CommLog::Subscription::~Subscription() {
    Release();
}

void CommLog::Subscription::Release() {
    if (log_ != nullptr) {
        // Remove takes the mutex, so this waits for an Add in progress.
        std::exchange(log_, nullptr)->Remove(position_);
    }
}

// With a capacity of 0, Add would drop each entry it had just kept.
CommLog::CommLog(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::uint64_t CommLog::Add(EntryKind kind, std::string port, std::string hex, std::string text) {
    auto entry = std::make_shared<Entry>();
    entry->time = Clock::now();
    entry->kind = kind;
    entry->port = std::move(port);
    entry->hex = std::move(hex);
    entry->text = std::move(text);

    // The lock is held while the listeners run, so that they see the entries in number order
    // and a listener being removed is never running.
    std::lock_guard lock(mutex_);
    entry->number = ++lastNumber_;
    entries_.push_back(entry);
    if (entries_.size() > capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
    for (const auto& listener : listeners_) {
        listener(entry);
    }
    return entry->number;
}

std::vector<EntryPtr> CommLog::EntriesAfter(std::uint64_t number, std::size_t limit) const {
    std::lock_guard lock(mutex_);
    std::vector<EntryPtr> result;
    // This also keeps skip below the queue's size, so the subtraction for count cannot wrap.
    if (entries_.empty() || number >= lastNumber_) {
        return result;
    }
    // Numbers of kept entries are consecutive, so the first wanted one is found by subtraction.
    const std::uint64_t firstKept = entries_.front()->number;
    // With entries 5 to 9 kept and number 6, skip is 2 and the result starts at 7. A number below
    // 5 would wrap the unsigned subtraction, hence the 0.
    const std::size_t skip =
        number < firstKept ? 0 : static_cast<std::size_t>(number - firstKept + 1);
    const std::size_t count = std::min(entries_.size() - skip, limit);
    result.assign(entries_.begin() + static_cast<std::ptrdiff_t>(skip),
                  entries_.begin() + static_cast<std::ptrdiff_t>(skip + count));
    return result;
}

std::size_t CommLog::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::uint64_t CommLog::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::uint64_t CommLog::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

std::uint64_t CommLog::Clear() {
    // Declared before the lock and so destroyed after it: freeing many entries does not hold up
    // other threads.
    std::deque<EntryPtr> released;  // let go outside the lock
    const std::lock_guard lock(mutex_);
    released.swap(entries_);
    dropped_ = 0;
    return lastNumber_;
}

CommLog::Subscription CommLog::Listen(Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
    // List iterators stay valid while other listeners come and go.
    return Subscription(this, std::prev(listeners_.end()));
}

void CommLog::Remove(std::list<Listener>::iterator position) {
    std::lock_guard lock(mutex_);
    listeners_.erase(position);
}

}  // namespace fancfg::comm_log
