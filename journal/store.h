#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "journal/entry.h"
#include "journal/sql_session.h"

namespace fancfg::journal {

// Which entries to list.
struct Query {
    std::string port;   // only this port's entries; all when empty
    std::string since;  // only entries from this UTC date or time on ("2026-12-01"); all when empty
    std::optional<std::int64_t> id;  // just this entry
    std::string workOrder;           // only this work order's entries; all when empty
    std::string label;               // only the entries of the unit with this label; all when empty
};

// Where entries are kept. A store may fail at any moment (disk full, server gone); it says why
// and keeps what it held already.
class Store {
  public:
    virtual ~Store() = default;

    // Writes all the entries or none of them, each chained to the one before it
    // (journal/entry_chain.h). Empty on success, else why not.
    virtual std::string Append(std::span<const Entry> entries) = 0;
    // Newest first. Fills `error` and returns nothing when the store cannot be read.
    virtual std::vector<StoredEntry> List(const Query& query, std::string& error) = 0;
    // Runs `work` in one transaction that no other writer of the journal interleaves with:
    // committed when it gives an empty text, else rolled back, and that text is the answer.
    using Work = std::function<std::string(SqlSession& session)>;
    virtual std::string InTransaction(const Work& /*work*/) {
        return Name() + " cannot run statements";
    }
    // The file or server, for messages.
    virtual const std::string& Name() const = 0;
};

// Where entries wait, on the local disk and in order, while their own store cannot be written;
// it outlives the program, so that the next run delivers what this one could not.
class SpoolStore : public Store {
  public:
    // Takes entries to their own store; empty when they are there, else why not.
    using Deliver = std::function<std::string(std::span<const Entry> entries)>;

    // Hands what waits to `deliver`, oldest first and a batch at a time, and forgets each batch
    // delivered; stops at the first batch refused. A batch is taken under the spool's write
    // lock, so two processes never deliver the same entries. Empty once nothing waits, else why
    // not (the refusal, or the spool's own failure).
    virtual std::string Drain(const Deliver& deliver) = 0;
    // How many entries wait; 0 with `error` filled when the spool cannot be read.
    virtual std::size_t Count(std::string& error) = 0;
};

}  // namespace fancfg::journal
