#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "journal/entry.h"
#include "journal/store.h"

namespace fancfg::journal {

// Hears, once, that the journal cannot be written, and once that it can again.
using NoticeSink = std::function<void(std::string_view notice)>;

// Records entries in a store without ever holding up the work: when the store cannot be written
// the entries wait, in order, in a bounded queue and go in with the next entry that finds the
// store writable again (or at Flush). Safe to use from several threads.
class Journal {
  public:
    static constexpr std::size_t kDefaultQueueLimit = 10000;

    Journal(std::unique_ptr<Store> store, NoticeSink notice,
            std::size_t queueLimit = kDefaultQueueLimit);
    ~Journal();  // a last Flush
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Fills in the entry's time when empty. True when the entry is in the store now; false when
    // it waits in the queue or (queue full) was dropped.
    bool Record(Entry entry);
    // Tries to write what waits; true when nothing waits any more.
    bool Flush();

    std::vector<StoredEntry> List(const Query& query, std::string& error);

    std::size_t Waiting() const;
    std::uint64_t Dropped() const;
    const std::string& Name() const { return store_->Name(); }

  private:
    bool FlushLocked();

    std::unique_ptr<Store> store_;
    NoticeSink notice_;
    std::size_t queueLimit_;
    mutable std::mutex mutex_;
    std::deque<Entry> waiting_;
    std::uint64_t dropped_ = 0;
    bool failing_ = false;
};

}  // namespace fancfg::journal
