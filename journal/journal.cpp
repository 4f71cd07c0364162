/*
 * Queues entries and hands them to the store in batches. Record, Flush and List take the mutex and
 * go through FlushLocked, which offers the store everything that waits and empties the queue only
 * on success. The flag failing_ remembers the last outcome, so a notice goes out when the state
 * changes and not at each failed try.
 */
#include "journal/journal.h"

#include <vector>

namespace fancfg::journal {

Journal::Journal(std::unique_ptr<Store> store, NoticeSink notice, std::size_t queueLimit)
    : store_(std::move(store)), notice_(std::move(notice)), queueLimit_(queueLimit) {}

// Entries the store refuses even now are lost with the queue.
Journal::~Journal() { Flush(); }

bool Journal::Record(Entry entry) {
    // Stamped before any waiting, so the entry tells when it was recorded, not when it reached the
    // store.
    if (entry.when.empty()) {
        entry.when = UtcNow();
    }
    const std::lock_guard lock(mutex_);
    // When the queue is full the oldest entries are kept: the backups taken before writes are
    // among them.
    if (waiting_.size() >= queueLimit_ && !FlushLocked()) {
        // Reached only when the flush tried at the limit failed; a successful one empties the
        // queue and makes room for the entry.
        ++dropped_;
        return false;
    }
    waiting_.push_back(std::move(entry));
    return FlushLocked();
}

bool Journal::Flush() {
    const std::lock_guard lock(mutex_);
    return FlushLocked();
}

// The caller must hold mutex_. The notice sink runs under it too, so it must not call back into a
// method that locks, or it would deadlock.
bool Journal::FlushLocked() {
    if (waiting_.empty()) {
        return true;
    }
    // A copy, so that the queue is intact for the next try if Append fails.
    const std::vector<Entry> batch(waiting_.begin(), waiting_.end());
    const std::string why = store_->Append(batch);
    if (why.empty()) {
        waiting_.clear();
        if (failing_) {
            failing_ = false;
            if (notice_) {
                std::string text = "journal " + store_->Name() + " can be written again; the " +
                                   std::to_string(batch.size()) +
                                   " entries that waited are recorded";
                if (dropped_ > 0) {
                    text += "; " + std::to_string(dropped_) +
                            " entries were not kept because too many waited";
                }
                notice_(text);
            }
        }
        return true;
    }
    if (!failing_) {
        failing_ = true;
        if (notice_) {
            notice_("journal " + store_->Name() + " cannot be written (" + why +
                    "); the work goes on and entries wait in memory until it can be written");
        }
    }
    return false;
}

std::vector<StoredEntry> Journal::List(const Query& query, std::string& error) {
    const std::lock_guard lock(mutex_);
    // The result is ignored: when the store cannot be written, what it already holds is still
    // listed, without the waiting entries.
    FlushLocked();
    return store_->List(query, error);
}

std::size_t Journal::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

std::uint64_t Journal::Dropped() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace fancfg::journal
