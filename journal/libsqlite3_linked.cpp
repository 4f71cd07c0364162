#include "journal/libsqlite3.h"

namespace fancfg::journal {

// The Windows build links SQLite in (made from Debian's source package): the table is filled
// from the linked functions, and nothing is left to load.
const Sqlite3* LoadSqlite3(std::string&) {
    static constexpr Sqlite3 linked{
        .open_v2 = &::sqlite3_open_v2,
        .close_v2 = &::sqlite3_close_v2,
        .errmsg = &::sqlite3_errmsg,
        .extended_errcode = &::sqlite3_extended_errcode,
        .system_errno = &::sqlite3_system_errno,
        .extended_result_codes = &::sqlite3_extended_result_codes,
        .busy_timeout = &::sqlite3_busy_timeout,
        .exec = &::sqlite3_exec,
        .free = &::sqlite3_free,
        .prepare_v2 = &::sqlite3_prepare_v2,
        .finalize = &::sqlite3_finalize,
        .reset = &::sqlite3_reset,
        .clear_bindings = &::sqlite3_clear_bindings,
        .step = &::sqlite3_step,
        .bind_text = &::sqlite3_bind_text,
        .bind_int64 = &::sqlite3_bind_int64,
        .bind_null = &::sqlite3_bind_null,
        .column_type = &::sqlite3_column_type,
        .column_int = &::sqlite3_column_int,
        .column_int64 = &::sqlite3_column_int64,
        .column_text = &::sqlite3_column_text,
    };
    return &linked;
}

}  // namespace fancfg::journal
