/*
 * Fills one table of libpq function pointers from the shared library and hands the same table to
 * every caller. A static local holds it, so it is set up once even when several threads call
 * together.
 */
#include "journal/libpq.h"

#include "journal/client_library.h"

namespace fancfg::journal {

const Libpq* LoadLibpq(std::string& error) {
    // The soname of the library's ABI the header describes.
    static const LoadedFunctions<Libpq> loaded(
        "libpq.so.5", "the PostgreSQL client library", [](ClientLibrary& library, Libpq& pq) {
            // The chain stops at the first name that does not resolve, and is true only when the
            // table is complete. A function added to the struct needs its line here too, or its
            // pointer is never filled by this chain.
            return library.Resolve("PQconnectStart", pq.connectStart) &&
                   library.Resolve("PQconnectPoll", pq.connectPoll) &&
                   library.Resolve("PQsocket", pq.socket) &&
                   library.Resolve("PQsetnonblocking", pq.setnonblocking) &&
                   library.Resolve("PQsendQuery", pq.sendQuery) &&
                   library.Resolve("PQsendQueryParams", pq.sendQueryParams) &&
                   library.Resolve("PQflush", pq.flush) &&
                   library.Resolve("PQconsumeInput", pq.consumeInput) &&
                   library.Resolve("PQisBusy", pq.isBusy) &&
                   library.Resolve("PQgetResult", pq.getResult) &&
                   library.Resolve("PQfinish", pq.finish) &&
                   library.Resolve("PQstatus", pq.status) &&
                   library.Resolve("PQerrorMessage", pq.errorMessage) &&
                   library.Resolve("PQsetNoticeProcessor", pq.setNoticeProcessor) &&
                   library.Resolve("PQresultStatus", pq.resultStatus) &&
                   library.Resolve("PQntuples", pq.ntuples) &&
                   library.Resolve("PQgetvalue", pq.getvalue) &&
                   library.Resolve("PQgetisnull", pq.getisnull) &&
                   library.Resolve("PQclear", pq.clear);
        });
    return loaded.Get(error);
}

}  // namespace fancfg::journal
