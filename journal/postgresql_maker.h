#pragma once
// The journal on a line's PostgreSQL server, where this build can reach one.

#include <memory>
#include <string>

#include "journal/store.h"

namespace fancfg::journal {

// The store of a "postgresql://" URL; null with `error` saying why (cause and fix) when this
// build has no PostgreSQL client.
std::unique_ptr<Store> MakePostgresqlStore(const std::string& url, std::string& error);

}  // namespace fancfg::journal
