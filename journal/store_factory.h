#pragma once

#include <memory>
#include <string>

#include "journal/journal_location.h"
#include "journal/store.h"

namespace fancfg::journal {

// The store a location names; null with `error` saying why when this build cannot keep one
// there. Never called for StoreKind::None.
std::unique_ptr<Store> MakeStore(const JournalLocation& location, std::string& error);

// The spool of a location (its file made only when an entry first waits there); null when the
// location names none or this build cannot keep one.
std::unique_ptr<SpoolStore> MakeSpool(const JournalLocation& location);

// Whether this build can keep a journal at all. One that cannot (a Windows build made without
// SQLite) runs without one unless --journal names a store, which it then refuses.
bool CanKeepJournal();

}  // namespace fancfg::journal
