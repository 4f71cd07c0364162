#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "journal/entry.h"
#include "journal/store.h"

namespace fancfg::journal {

// Hears that the journal cannot be written (`failing`), and that it can again; each change once.
using NoticeSink = std::function<void(std::string_view notice, bool failing)>;

// Records entries in a store without ever holding up the work and without losing one. An entry
// the store does not take at once goes to the spool, a file on the local disk, and from there,
// in order, to the store once it can be written: in this run or the next. Only when the spool
// cannot be written either do entries wait in memory, said aloud; those are the ones a program
// ending then loses, and InMemory() says how many. Safe to use from several threads.
class Journal {
  public:
    // Without a spool, entries that cannot be written wait in memory only.
    Journal(std::unique_ptr<Store> store, NoticeSink notice,
            std::unique_ptr<SpoolStore> spool = nullptr);
    ~Journal();  // a last Flush
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Fills in the entry's time when empty. True when the entry is in the store now; false when
    // it waits (in the spool, or in memory).
    bool Record(Entry entry);
    // Tries to write what waits; true when nothing waits any more.
    bool Flush();

    std::vector<StoredEntry> List(const Query& query, std::string& error);

    // Entries not in the store yet: in the spool and in memory.
    std::size_t Waiting() const;
    // Entries in the spool (of this run and of earlier ones).
    std::size_t Spooled() const;
    // Entries that neither the store nor the spool could take.
    std::size_t InMemory() const;
    const std::string& Name() const { return store_->Name(); }
    // The spool's file; empty when there is none.
    const std::string& SpoolName() const;

  private:
    enum class State { Writing, Spooling, InMemory };
    bool FlushLocked();
    void Tell(State now, const std::string& storeWhy, const std::string& spoolWhy);
    std::size_t SpooledLocked() const;

    std::unique_ptr<Store> store_;
    NoticeSink notice_;
    std::unique_ptr<SpoolStore> spool_;
    mutable std::mutex mutex_;
    std::vector<Entry> inMemory_;  // oldest first
    // False once the spool was found empty: another run's entries arriving later are the next
    // run's to deliver, and an empty spool costs nothing per entry.
    bool spoolMayHold_ = true;
    State state_ = State::Writing;
};

}  // namespace fancfg::journal
