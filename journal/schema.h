#pragma once
// The journal's tables, the same on every store. Each migration takes the schema one version
// forward; a store at version N runs the migrations after N, in one transaction, and then
// records the new version, so an old journal is brought up to date the first time a newer
// program opens it and a journal from a newer program is left alone.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "journal/entry.h"
#include "journal/sql_session.h"

namespace fancfg::journal {

struct Migration {
    int version;                  // the schema's version after it
    std::string_view sqlite;      // statements, separated by ';'
    std::string_view postgresql;  // the same for PostgreSQL
};

// Both servers take the same statements for the third version.
inline constexpr std::string_view kMigration3 =
    "ALTER TABLE entries ADD COLUMN fingerprint TEXT;"
    "ALTER TABLE entries ADD COLUMN previous_hash TEXT;"
    "ALTER TABLE entries ADD COLUMN entry_hash TEXT;"
    "CREATE TABLE recipes (name TEXT NOT NULL, revision TEXT NOT NULL, "
    "record TEXT NOT NULL, fingerprint TEXT NOT NULL, file_name TEXT, "
    "file_sha256 TEXT NOT NULL, released_by TEXT NOT NULL, released_at TEXT NOT NULL, "
    "PRIMARY KEY (name, revision));"
    "CREATE TABLE recipe_approvals (name TEXT NOT NULL, revision TEXT NOT NULL, "
    "approved_by TEXT NOT NULL, approved_at TEXT NOT NULL, PRIMARY KEY (name, revision), "
    "FOREIGN KEY (name, revision) REFERENCES recipes (name, revision))";

// Both servers take the same statements for the fourth version.
inline constexpr std::string_view kMigration4 =
    "ALTER TABLE entries ADD COLUMN recipe_name TEXT;"
    "ALTER TABLE entries ADD COLUMN recipe_revision TEXT;"
    "ALTER TABLE entries ADD COLUMN label TEXT;"
    "ALTER TABLE entries ADD COLUMN operator_name TEXT;"
    "ALTER TABLE entries ADD COLUMN work_order TEXT;"
    "ALTER TABLE entries ADD COLUMN fixture TEXT;"
    "CREATE INDEX entries_work_order_label ON entries (work_order, label)";

inline constexpr std::array kMigrations{
    Migration{1,
              "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
              "at_utc TEXT NOT NULL, station TEXT, user_name TEXT, program TEXT, version TEXT, "
              "port TEXT, adapter TEXT, usb_serial TEXT, firmware TEXT, record TEXT, sent TEXT, "
              "read_back TEXT, result TEXT NOT NULL);"
              "CREATE INDEX entries_port_time ON entries (port, at_utc)",
              "CREATE TABLE entries (id BIGSERIAL PRIMARY KEY, kind TEXT NOT NULL, "
              "at_utc TEXT NOT NULL, station TEXT, user_name TEXT, program TEXT, version TEXT, "
              "port TEXT, adapter TEXT, usb_serial TEXT, firmware TEXT, record TEXT, sent TEXT, "
              "read_back TEXT, result TEXT NOT NULL);"
              "CREATE INDEX entries_port_time ON entries (port, at_utc)"},
    // The file a write or comparison worked from; NULL in the entries made before.
    Migration{2,
              "ALTER TABLE entries ADD COLUMN file_name TEXT;"
              "ALTER TABLE entries ADD COLUMN file_sha256 TEXT",
              "ALTER TABLE entries ADD COLUMN file_name TEXT;"
              "ALTER TABLE entries ADD COLUMN file_sha256 TEXT"},
    // The fingerprint of what the unit held, the hash chain (journal/entry_chain.h) and the
    // released recipes with their approvals. A recipe row is never changed: an approval is a
    // row of its own, and a new revision a new recipe. Entries made before have NULL in the new
    // columns and stand before the chain's start.
    Migration{3, kMigration3, kMigration3},
    // A production station's unit: the recipe written (name and revision), the unit's label as
    // scanned, the operator, the work order and the fixture it sat in. NULL in entries made
    // elsewhere and in those made before, which the chain leaves as they were.
    Migration{4, kMigration4, kMigration4},
};

inline constexpr int kSchemaVersion = kMigrations.back().version;

// The entry columns after id, in the order EntryFields gives them.
inline constexpr std::array<std::string_view, 23> kEntryColumns{
    "kind",        "at_utc",          "station",     "user_name",     "program",
    "version",     "port",            "adapter",     "usb_serial",    "firmware",
    "record",      "sent",            "read_back",   "result",        "file_name",
    "file_sha256", "fingerprint",     "recipe_name", "recipe_revision", "label",
    "operator_name", "work_order",    "fixture",
};

// The chain's columns, which the store fills as it inserts the entry (journal/entry_chain.h).
inline constexpr std::array<std::string_view, 2> kChainColumns{"previous_hash", "entry_hash"};

// Every column after id as a store holds it: the entry's, then the chain's.
inline constexpr std::size_t kStoredColumnCount = kEntryColumns.size() + kChainColumns.size();


std::vector<Field> EntryFields(const Entry& entry);
// Back from the columns in kEntryColumns's order (any columns after them are not the entry's).
Entry EntryFromFields(std::span<const Field> fields);
// An entry as a store lists it, from its id and kStoredColumnCount columns in their order.
StoredEntry StoredFromFields(std::int64_t id, std::vector<Field> fields);

// "INSERT INTO entries (kind, ..., entry_hash) VALUES (<p1>, ...)", every stored column, with
// placeholders made from the 1-based position ("?1" for SQLite, "$1" for PostgreSQL).
std::string InsertStatement(std::string_view placeholderPrefix);
// "SELECT id, kind, ..., entry_hash FROM entries" and the WHERE/ORDER clause for `port`, `since`,
// `id`, `workOrder` and `label` bound as parameters 1 to 5; a NULL parameter does not filter.
std::string SelectStatement(std::string_view placeholderPrefix);
// "SELECT id, kind, ... FROM entries ORDER BY id LIMIT <p>1": the oldest entries, first.
std::string OldestStatement(std::string_view placeholderPrefix);

}  // namespace fancfg::journal
