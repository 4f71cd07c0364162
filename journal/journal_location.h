#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fancfg::journal {

// What --journal names: a file, a PostgreSQL server, or no journal at all.
enum class StoreKind { None, SqliteFile, Postgresql };

struct JournalLocation {
    StoreKind kind = StoreKind::SqliteFile;
    std::string target;  // the file's path or the connection URI
};

// Reads one environment variable; empty or nullopt when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentReader ProcessEnvironment();

// $XDG_DATA_HOME/fancfg/journal.sqlite3, with ~/.local/share when XDG_DATA_HOME is unset or
// not absolute (as the base directory rules ask). Empty when neither can be found.
std::string DefaultJournalPath(const EnvironmentReader& environment);

// "none", "postgresql://..." / "postgres://...", or a path; empty means the default file.
JournalLocation ParseJournalLocation(std::string_view option, const EnvironmentReader& environment);

}  // namespace fancfg::journal
