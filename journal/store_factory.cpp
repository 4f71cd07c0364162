/*
 * Turns a journal location into the store that keeps it; whenever the result is null, `error`
 * holds the reason, and otherwise `error` is left as it was.
 */
#include "journal/store_factory.h"

#include "journal/postgresql_store.h"
#include "journal/sqlite_store.h"

namespace fancfg::journal {

std::unique_ptr<Store> MakeStore(const JournalLocation& location, std::string& error) {
    switch (location.kind) {
        case StoreKind::Postgresql:
            return std::make_unique<PostgresqlStore>(location.target);
        case StoreKind::SqliteFile:
            if (location.target.empty()) {
                error = "no place for the journal: set HOME or XDG_DATA_HOME, or give --journal";
                return nullptr;
            }
            // A file that cannot be opened still yields a store, since SqliteStore tries again on
            // each Append.
            return std::make_unique<SqliteStore>(location.target);
        case StoreKind::None:
            break;
    }
    error = "no journal";
    return nullptr;
}

bool CanKeepJournal() {
    return true;
}

}  // namespace fancfg::journal
