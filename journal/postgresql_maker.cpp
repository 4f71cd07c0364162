/*
 * Makes a PostgreSQL store for a URL; connecting waits for first use.
 */
#include "journal/postgresql_maker.h"

#include "journal/postgresql_store.h"

namespace fancfg::journal {

std::unique_ptr<Store> MakePostgresqlStore(const std::string& url, std::string&) {
    return std::make_unique<PostgresqlStore>(url);
}

}  // namespace fancfg::journal
