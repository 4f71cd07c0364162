/*
 * Fills one table of SQLite function pointers from the shared library, so that the journal file's
 * code calls through the table and not through linked symbols. The table lives in a static local,
 * set up once and shared by every caller.
 */
#include "journal/libsqlite3.h"

#include "journal/client_library.h"

namespace fancfg::journal {

const Sqlite3* LoadSqlite3(std::string& error) {
    // C++ lets one thread initialise a static local while the others wait, so callers need no lock
    // of their own here.
    static const LoadedFunctions<Sqlite3> loaded(
        "libsqlite3.so.0", "SQLite", [](ClientLibrary& library, Sqlite3& sq) {
            // Each name must be paired with the field of the same function. The chain ends at the
            // first failure, so true means that all the fields were resolved.
            return library.Resolve("sqlite3_open_v2", sq.open_v2) &&
                   library.Resolve("sqlite3_close_v2", sq.close_v2) &&
                   library.Resolve("sqlite3_errmsg", sq.errmsg) &&
                   library.Resolve("sqlite3_extended_errcode", sq.extended_errcode) &&
                   library.Resolve("sqlite3_system_errno", sq.system_errno) &&
                   library.Resolve("sqlite3_extended_result_codes", sq.extended_result_codes) &&
                   library.Resolve("sqlite3_busy_timeout", sq.busy_timeout) &&
                   library.Resolve("sqlite3_exec", sq.exec) &&
                   library.Resolve("sqlite3_free", sq.free) &&
                   library.Resolve("sqlite3_prepare_v2", sq.prepare_v2) &&
                   library.Resolve("sqlite3_finalize", sq.finalize) &&
                   library.Resolve("sqlite3_reset", sq.reset) &&
                   library.Resolve("sqlite3_clear_bindings", sq.clear_bindings) &&
                   library.Resolve("sqlite3_step", sq.step) &&
                   library.Resolve("sqlite3_bind_text", sq.bind_text) &&
                   library.Resolve("sqlite3_bind_int64", sq.bind_int64) &&
                   library.Resolve("sqlite3_bind_null", sq.bind_null) &&
                   library.Resolve("sqlite3_column_type", sq.column_type) &&
                   library.Resolve("sqlite3_column_int", sq.column_int) &&
                   library.Resolve("sqlite3_column_int64", sq.column_int64) &&
                   library.Resolve("sqlite3_column_text", sq.column_text);
        });
    return loaded.Get(error);
}

}  // namespace fancfg::journal
