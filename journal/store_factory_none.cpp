#include "journal/store_factory.h"

namespace fancfg::journal {

// Builds without SQLite and libpq (the Windows one) keep no journal.
std::unique_ptr<Store> MakeStore(const JournalLocation&, std::string& error) {
    error = "this build keeps no journal; give --journal none";
    return nullptr;
}

}  // namespace fancfg::journal
