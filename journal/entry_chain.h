#pragma once
// The journal as a hash chain, so that a quality engineer can trust it: each entry carries the
// hash of the entry before it and its own hash over that and its columns. An entry changed
// afterwards no longer matches its own hash; an entry removed breaks the link of the one after
// it. The hashes are computed where an entry is inserted, inside the store's transaction, so
// that writers on several processes or stations chain in the order their entries land, and an
// entry that waited (in memory or a spool) chains where it is finally stored.
//
// The chain proves that nothing was changed by someone who does not also recompute every hash
// after the change, and it cannot show that the newest entries were removed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "journal/entry.h"
#include "journal/sql_session.h"

namespace fancfg::journal {

// The hash of an entry: SHA-256, as 64 hex digits, over `previousHash` (empty for the chain's
// first entry) and the entry's columns in kEntryColumns's order, each NULL left out and each
// other one given with its name and length, so that no two different entries hash alike and a
// column added later leaves the hashes of the entries before it as they were.
std::string ChainHash(std::string_view previousHash, std::span<const Field> entryColumns);

// Inserts the entries in order, each chained to the newest entry of the journal. Run inside
// Store::InTransaction.
std::string InsertChained(SqlSession& session, std::span<const Entry> entries);

struct ChainCheck {
    std::size_t checked = 0;      // entries that carry the chain and were found sound
    std::size_t beforeChain = 0;  // older entries, made before the journal kept a chain
    // The first entry found changed, or the first whose predecessor was removed; 0 for none.
    std::int64_t firstBad = 0;
    std::string problem;  // that entry's fault in words; empty when the chain is whole

    bool Intact() const { return problem.empty(); }
};

// Checks entries as a store lists them, every column included, in any order.
ChainCheck CheckChain(std::span<const StoredEntry> entries);

}  // namespace fancfg::journal
