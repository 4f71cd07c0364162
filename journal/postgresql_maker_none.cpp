#include "journal/postgresql_maker.h"

namespace fancfg::journal {

// The Windows build has SQLite (linked in) but no PostgreSQL client library yet.
std::unique_ptr<Store> MakePostgresqlStore(const std::string&, std::string& error) {
    error =
        "a PostgreSQL journal cannot be reached from Windows yet (this build has no "
        "PostgreSQL client): give a SQLite journal file (or leave --journal out for the "
        "default one), or run fancfg-cli on Linux to write to the server";
    return nullptr;
}

}  // namespace fancfg::journal
