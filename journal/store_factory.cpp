#include "journal/store_factory.h"

#include "journal/postgresql_maker.h"
#include "journal/sqlite_store.h"

namespace fancfg::journal {

std::unique_ptr<Store> MakeStore(const JournalLocation& location, std::string& error) {
    switch (location.kind) {
        case StoreKind::Postgresql:
            return MakePostgresqlStore(location.target, error);
        case StoreKind::SqliteFile:
            if (location.target.empty()) {
                error = std::string(kNoJournalPlace);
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
