#pragma once
// SQLite, loaded the first time a journal file is opened rather than when the program starts:
// the panel writes its journal only once it has talked to a controller. The Windows build links
// it in instead (libsqlite3_linked.cpp): the same table, filled from the linked functions.

#include <sqlite3.h>

#include <string>

namespace fancfg::journal {

// The functions of SQLite the journal file calls, named as SQLite names them without "sqlite3_".
struct Sqlite3 {
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_extended_errcode) extended_errcode;
    decltype(&::sqlite3_system_errno) system_errno;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_free) free;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_clear_bindings) clear_bindings;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int) column_int;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_text) column_text;
};

// The library, loaded on the first call (from any thread) and kept for the rest of the run; null
// when it cannot be loaded, with `error` saying why.
const Sqlite3* LoadSqlite3(std::string& error);

}  // namespace fancfg::journal
