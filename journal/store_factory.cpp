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
            return std::make_unique<SqliteStore>(location.target);
        case StoreKind::None:
            break;
    }
    error = "no journal";
    return nullptr;
}

std::unique_ptr<SpoolStore> MakeSpool(const JournalLocation& location) {
    if (location.kind == StoreKind::None || location.spool.empty()) {
        return nullptr;
    }
    return std::make_unique<SqliteStore>(location.spool, std::chrono::seconds(5),
                                         SqliteStore::Creation::OnFirstWrite);
}

bool CanKeepJournal() {
    return true;
}

}  // namespace fancfg::journal
