/*
 * Moves entries towards the store, falling back to the spool and then to memory. Record queues an
 * entry in memory and runs FlushLocked, which drains the spool, then writes the queue, and hands
 * the queue to the spool if the store refuses. The outcome becomes the state, and a notice goes
 * out when that state changes or when spooled entries reach the store. One mutex guards the queue,
 * the state and the use of both stores.
 */
#include "journal/journal.h"

namespace fancfg::journal {

namespace {

// SpoolName returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoSpool;

std::string Entries(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

}  // namespace

Journal::Journal(std::unique_ptr<Store> store, NoticeSink notice, std::unique_ptr<SpoolStore> spool)
    : store_(std::move(store)), notice_(std::move(notice)), spool_(std::move(spool)) {}

Journal::~Journal() {
    // What waits in the spool is safe there; only what waits in memory needs a last try.
    const std::lock_guard lock(mutex_);
    if (!inMemory_.empty()) {
        FlushLocked();
    }
}

bool Journal::Record(Entry entry) {
    // Stamped before waiting for the lock or the store, so an entry delivered late still carries
    // the time it was recorded.
    if (entry.when.empty()) {
        entry.when = UtcNow();
    }
    const std::lock_guard lock(mutex_);
    inMemory_.push_back(std::move(entry));
    return FlushLocked();
}

bool Journal::Flush() {
    const std::lock_guard lock(mutex_);
    return FlushLocked();
}

// The caller must hold mutex_. Notices are sent under that lock, so a sink must not call back into
// Record, Flush, List or the counting methods: the mutex is not recursive.
bool Journal::FlushLocked() {
    std::string storeWhy;
    std::size_t fromSpool = 0;
    // What the spool holds is older than anything in memory, so it goes first. Should the spool
    // itself fail, what it holds waits for a later try and the entries in memory go on.
    if (spool_ && spoolMayHold_) {
        // The store's answer is both kept in storeWhy and returned to Drain; keeping it separates
        // a store that refuses from a spool that fails, since only the first stops the entries in
        // memory below.
        const std::string why = spool_->Drain([&](std::span<const Entry> batch) {
            storeWhy = store_->Append(batch);
            if (storeWhy.empty()) {
                fromSpool += batch.size();
            }
            return storeWhy;
        });
        // Any failure leaves this true, so the next flush tries the spool again.
        spoolMayHold_ = !why.empty();
    }
    std::size_t fromMemory = 0;
    // Skipped when the store has just refused a spooled batch; otherwise newer entries could get
    // in ahead of older ones.
    if (storeWhy.empty() && !inMemory_.empty()) {
        storeWhy = store_->Append(inMemory_);
        if (storeWhy.empty()) {
            fromMemory = inMemory_.size();
            inMemory_.clear();
        }
    }
    if (storeWhy.empty()) {
        // Coming back from a failure reports both sources together: 3 entries from the spool and 1
        // from memory are announced as "4 entries".
        if (state_ != State::Writing) {
            state_ = State::Writing;
            if (notice_) {
                notice_("journal " + store_->Name() + " can be written again; the " +
                            Entries(fromSpool + fromMemory) + " that waited are recorded",
                        false);
            }
        } else if (fromSpool > 0 && notice_) {
            notice_("the " + Entries(fromSpool) + " that waited in " + spool_->Name() +
                        " are recorded in journal " + store_->Name(),
                    false);
        }
        return true;
    }
    std::string spoolWhy;
    // The queue is cleared only once the spool has taken it; if that fails too, the entries stay
    // in memory for the next flush.
    if (spool_ && !inMemory_.empty()) {
        spoolWhy = spool_->Append(inMemory_);
        if (spoolWhy.empty()) {
            inMemory_.clear();
            spoolMayHold_ = true;
        }
    }
    Tell(spool_ && spoolWhy.empty() ? State::Spooling : State::InMemory, storeWhy, spoolWhy);
    return false;
}

void Journal::Tell(State now, const std::string& storeWhy, const std::string& spoolWhy) {
    // Repeated failures in the same state stay silent, so a long outage does not bring a notice
    // for each entry.
    if (now == state_) {
        return;
    }
    const State before = state_;
    // Set even without a sink, because FlushLocked reads the state to recognise a recovery.
    state_ = now;
    if (!notice_) {
        return;
    }
    const std::string journal = "journal " + store_->Name();
    if (now == State::Spooling && before == State::InMemory) {
        notice_("the spool " + spool_->Name() + " can be written again: the entries that waited " +
                    "in memory wait there now, until " + journal + " can be written",
                true);
    } else if (now == State::Spooling) {
        notice_(journal + " cannot be written (" + storeWhy +
                    "); the work goes on and entries wait in " + spool_->Name() +
                    " until it can be written",
                true);
    } else if (spool_) {
        notice_(journal + " cannot be written (" + storeWhy + "), nor its spool " + spool_->Name() +
                    " (" + spoolWhy +
                    "): the work goes on, and entries wait in memory only; they are lost if the "
                    "program ends before either can be written",
                true);
    } else {
        notice_(journal + " cannot be written (" + storeWhy +
                    "); the work goes on and entries wait in memory until it can be written",
                true);
    }
}

std::vector<StoredEntry> Journal::List(const Query& query, std::string& error) {
    const std::lock_guard lock(mutex_);
    // Flushed first so that waiting entries can appear in the list; if that fails, the store is
    // still asked for what it has.
    FlushLocked();
    return store_->List(query, error);
}

std::size_t Journal::SpooledLocked() const {
    if (!spool_) {
        return 0;
    }
    std::string ignored;
    return spool_->Count(ignored);
}

std::size_t Journal::Waiting() const {
    const std::lock_guard lock(mutex_);
    return SpooledLocked() + inMemory_.size();
}

std::size_t Journal::Spooled() const {
    const std::lock_guard lock(mutex_);
    return SpooledLocked();
}

std::size_t Journal::InMemory() const {
    const std::lock_guard lock(mutex_);
    return inMemory_.size();
}

const std::string& Journal::SpoolName() const {
    return spool_ ? spool_->Name() : kNoSpool;
}

}  // namespace fancfg::journal
