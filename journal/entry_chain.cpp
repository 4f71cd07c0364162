/*
 * Links journal entries by hash when they are inserted and checks those links when they are read
 * back. InsertChained fetches the newest stored hash once, then carries each new hash into the
 * next entry itself. CheckChain walks stored entries by ascending id, recomputes each hash with
 * the same ChainHash and stops at the first fault. Both sides depend on the column order from the
 * schema, with the previous hash and the entry's own hash following the entry columns.
 */
#include "journal/entry_chain.h"

#include <algorithm>
#include <vector>

#include "config_file/sha256.h"
#include "journal/schema.h"

namespace fancfg::journal {

namespace {

// Goes into every hash, so changing this text makes all entries stored before the change fail
// CheckChain.
constexpr std::string_view kChainFormat = "fancfg journal chain 1\n";

// These positions must match the order in which InsertChained appends the two values to the
// entry's fields.
constexpr std::size_t kPreviousColumn = kEntryColumns.size();
constexpr std::size_t kHashColumn = kEntryColumns.size() + 1;

void AddText(config_file::Sha256& hash, std::string_view text) {
    hash.Add(std::as_bytes(std::span(text)));
}

std::string LastHash(SqlSession& session, std::string& error) {
    const std::vector<Row> rows =
        session.Run("SELECT entry_hash FROM entries ORDER BY id DESC LIMIT 1", {}, 1, error);
    // An empty journal and a newest entry without a hash both give an empty string, which starts a
    // new chain; a failed query is told apart by `error`.
    if (rows.empty() || !rows.front().front()) {
        return {};
    }
    return *rows.front().front();
}

}  // namespace

std::string ChainHash(std::string_view previousHash, std::span<const Field> entryColumns) {
    config_file::Sha256 hash;
    AddText(hash, kChainFormat);
    AddText(hash, previousHash);
    AddText(hash, "\n");
    // Stored rows also carry the previous hash and the hash itself; the limit keeps those two out,
    // so insertion and checking hash the same columns.
    const std::size_t count = std::min(entryColumns.size(), kEntryColumns.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!entryColumns[i]) {
            continue;
        }
        AddText(hash, kEntryColumns[i]);
        // The length marks where a value ends, whatever it contains: a column named result holding
        // "ok" adds "result 2:ok" and a newline.
        AddText(hash, " " + std::to_string(entryColumns[i]->size()) + ":");
        AddText(hash, *entryColumns[i]);
        AddText(hash, "\n");
    }
    return hash.Hex();
}

std::string InsertChained(SqlSession& session, std::span<const Entry> entries) {
    std::string error;
    std::string previous = LastHash(session, error);
    if (!error.empty()) {
        return error;
    }
    const std::string insert = InsertStatement(session.PlaceholderPrefix());
    for (const Entry& entry : entries) {
        std::vector<Field> fields = EntryFields(entry);
        std::string hash = ChainHash(previous, fields);
        if (hash.empty()) {
            return "the entry's hash could not be computed";
        }
        // The first link is stored as NULL; CheckChain reads NULL as the empty string that was
        // hashed here.
        fields.emplace_back(previous.empty() ? Field() : Field(previous));
        fields.emplace_back(hash);
        session.Run(insert, fields, 0, error);
        if (!error.empty()) {
            return error;
        }
        previous = std::move(hash);
    }
    return {};
}

ChainCheck CheckChain(std::span<const StoredEntry> entries) {
    std::vector<const StoredEntry*> oldestFirst;
    oldestFirst.reserve(entries.size());
    for (const StoredEntry& entry : entries) {
        oldestFirst.push_back(&entry);
    }
    std::sort(oldestFirst.begin(), oldestFirst.end(),
              [](const StoredEntry* a, const StoredEntry* b) { return a->id < b->id; });
    ChainCheck check;
    const StoredEntry* before = nullptr;  // the newest entry found sound so far
    const auto fail = [&](const StoredEntry& entry, std::string problem) {
        check.firstBad = entry.id;
        check.problem = "entry " + std::to_string(entry.id) + " " + std::move(problem);
        return check;
    };
    for (const StoredEntry* entry : oldestFirst) {
        if (entry->columns.size() < kStoredColumnCount) {
            return fail(*entry, "could not be read whole");
        }
        const Field& previous = entry->columns[kPreviousColumn];
        const Field& hash = entry->columns[kHashColumn];
        if (!hash) {
            // A missing hash is accepted only ahead of the first chained entry, and only when
            // there is no previous hash either.
            if (before == nullptr && !previous) {
                ++check.beforeChain;
                continue;
            }
            return fail(*entry, "has lost its hash: it was changed");
        }
        const std::string expectedPrevious =
            before != nullptr ? *before->columns[kHashColumn] : std::string();
        // The entry's own hash is tested before its link, so an edited entry is named itself. If
        // entry 5 is edited and given a fresh hash, it passes here and entry 6 fails the link test
        // below.
        if (ChainHash(previous.value_or(std::string()), entry->columns) != *hash) {
            return fail(*entry, "was changed: its columns no longer give its hash");
        }
        // With nothing sound before it, an entry must have an empty previous hash, so the list has
        // to reach back to the start of the chain.
        if (previous.value_or(std::string()) != expectedPrevious) {
            const std::string after = before != nullptr
                                          ? "after entry " + std::to_string(before->id)
                                          : std::string("before it");
            return fail(*entry, "does not follow the entry before it: an entry " + after +
                                    " was removed, or the one before it was changed");
        }
        before = entry;
        ++check.checked;
    }
    return check;
}

}  // namespace fancfg::journal
