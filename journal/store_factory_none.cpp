#include "journal/store_factory.h"

namespace fancfg::journal {

// A Windows build made without SQLite's amalgamation (cmake/windows.cmake) keeps no journal.
std::unique_ptr<Store> MakeStore(const JournalLocation&, std::string& error) {
    error = "this build keeps no journal (it has no SQLite or PostgreSQL): leave --journal out "
            "or give --journal none";
    return nullptr;
}

std::unique_ptr<SpoolStore> MakeSpool(const JournalLocation&) {
    return nullptr;
}

bool CanKeepJournal() {
    return false;
}

}  // namespace fancfg::journal
