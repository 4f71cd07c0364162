#include "journal/libpq.h"

#include <optional>

#include "journal/client_library.h"

namespace fancfg::journal {
namespace {

struct Loaded {
    std::optional<Libpq> functions;
    std::string error;
};

Loaded Load() {
    // The soname of the library's ABI the header describes.
    ClientLibrary library("libpq.so.5", "the PostgreSQL client library");
    Libpq pq{};
    Loaded loaded;
    if (library.Resolve("PQconnectdb", pq.connectdb) && library.Resolve("PQfinish", pq.finish) &&
        library.Resolve("PQstatus", pq.status) &&
        library.Resolve("PQerrorMessage", pq.errorMessage) &&
        library.Resolve("PQsetNoticeProcessor", pq.setNoticeProcessor) &&
        library.Resolve("PQexec", pq.exec) && library.Resolve("PQexecParams", pq.execParams) &&
        library.Resolve("PQresultStatus", pq.resultStatus) &&
        library.Resolve("PQntuples", pq.ntuples) && library.Resolve("PQgetvalue", pq.getvalue) &&
        library.Resolve("PQgetisnull", pq.getisnull) && library.Resolve("PQclear", pq.clear)) {
        loaded.functions = pq;
    }
    loaded.error = library.Error();
    return loaded;
}

}  // namespace

const Libpq* LoadLibpq(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.functions) {
        error = loaded.error;
        return nullptr;
    }
    return &*loaded.functions;
}

}  // namespace fancfg::journal
