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

namespace fancfg::journal {

struct Migration {
    int version;                  // the schema's version after it
    std::string_view sqlite;      // statements, separated by ';'
    std::string_view postgresql;  // the same for PostgreSQL
};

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
};

inline constexpr int kSchemaVersion = kMigrations.back().version;

// The entry columns after id, in the order EntryFields gives them.
inline constexpr std::array<std::string_view, 16> kEntryColumns{
    "kind",     "at_utc",     "station",  "user_name", "program", "version",
    "port",     "adapter",    "usb_serial", "firmware", "record", "sent",
    "read_back", "result",   "file_name", "file_sha256",
};

// A column's value; nullopt is SQL NULL (a record that was not read, no file).
using Field = std::optional<std::string>;

std::vector<Field> EntryFields(const Entry& entry);
// Back from the columns in kEntryColumns's order.
Entry EntryFromFields(std::span<const Field> fields);

// "INSERT INTO entries (kind, ...) VALUES (<p1>, ...)" with placeholders made by `placeholder`
// from the 1-based position ("?1" for SQLite, "$1" for PostgreSQL).
std::string InsertStatement(std::string_view placeholderPrefix);
// "SELECT id, kind, ... FROM entries" and the WHERE/ORDER clause for `port`, `since` and `id`
// bound as parameters 1, 2 and 3; a NULL parameter does not filter.
std::string SelectStatement(std::string_view placeholderPrefix);
// "SELECT id, kind, ... FROM entries ORDER BY id LIMIT <p>1": the oldest entries, first.
std::string OldestStatement(std::string_view placeholderPrefix);

}  // namespace fancfg::journal
