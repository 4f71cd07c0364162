#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fancfg::journal {

// What --journal names: a file, a PostgreSQL server, or no journal at all.
enum class StoreKind { None, SqliteFile, Postgresql };

struct JournalLocation {
    // A spool only where one is named: a location made without one keeps entries in memory.
    JournalLocation(StoreKind kindOf = StoreKind::SqliteFile, std::string targetOf = {},
                    std::string spoolOf = {})
        : kind(kindOf), target(std::move(targetOf)), spool(std::move(spoolOf)) {}

    StoreKind kind = StoreKind::SqliteFile;
    std::string target;  // the file's path or the connection URI
    // The file where entries wait while the target cannot be written; empty: nowhere but memory.
    std::string spool;
};

// Reads one environment variable; empty or nullopt when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentReader ProcessEnvironment();

// $XDG_DATA_HOME/fancfg/journal.sqlite3, with ~/.local/share when XDG_DATA_HOME is unset or
// not absolute (as the base directory rules ask); on Windows %LOCALAPPDATA%\fancfg\journal.sqlite3,
// where each user's own data that stays on the machine goes. Empty when none can be found.
std::string DefaultJournalPath(const EnvironmentReader& environment);

// What is said when there is no default journal and --journal names none.
#ifdef _WIN32
inline constexpr std::string_view kNoJournalPlace =
    "no place for the journal: set LOCALAPPDATA, or give --journal";
#else
inline constexpr std::string_view kNoJournalPlace =
    "no place for the journal: set HOME or XDG_DATA_HOME, or give --journal";
#endif

// Where the entries for `target` wait while it cannot be written: a file of its own beside the
// default journal `defaultJournal` (local, and the user's), named after the target so that each
// journal's entries go back to that journal only.
std::string SpoolPath(const std::string& defaultJournal, std::string_view target);

// "none", "postgresql://..." / "postgres://...", or a path; empty means the default file.
JournalLocation ParseJournalLocation(std::string_view option, const EnvironmentReader& environment);

}  // namespace fancfg::journal
