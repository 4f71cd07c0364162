/*
 * Fills a table of libpq function pointers from the shared library at run time, so callers go
 * through the table instead of linking to libpq. The table is a function-local static: the first
 * call loads it, and threads arriving meanwhile wait for that.
 */
#include "journal/libpq.h"

#include "journal/client_library.h"

namespace fancfg::journal {

const Libpq* LoadLibpq(std::string& error) {
    // The soname of the library's ABI the header describes.
    static const LoadedFunctions<Libpq> loaded(
        "libpq.so.5", "the PostgreSQL client library", [](ClientLibrary& library, Libpq& pq) {
            // The chain stops at the first name that does not resolve and then yields false, so
            // true means every pointer is set.
            return library.Resolve("PQconnectdb", pq.connectdb) &&
                   library.Resolve("PQfinish", pq.finish) &&
                   library.Resolve("PQstatus", pq.status) &&
                   library.Resolve("PQerrorMessage", pq.errorMessage) &&
                   library.Resolve("PQsetNoticeProcessor", pq.setNoticeProcessor) &&
                   library.Resolve("PQexec", pq.exec) &&
                   library.Resolve("PQexecParams", pq.execParams) &&
                   library.Resolve("PQresultStatus", pq.resultStatus) &&
                   library.Resolve("PQntuples", pq.ntuples) &&
                   library.Resolve("PQgetvalue", pq.getvalue) &&
                   library.Resolve("PQgetisnull", pq.getisnull) &&
                   library.Resolve("PQclear", pq.clear);
        });
    return loaded.Get(error);
}

}  // namespace fancfg::journal
