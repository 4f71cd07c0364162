#include "journal/libpq.h"

#include <dlfcn.h>

#include <optional>

namespace fancfg::journal {
namespace {

// The soname of the library's ABI the header describes.
constexpr const char* kLibraryName = "libpq.so.5";

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
    void* address = ::dlsym(library, name);
    if (address == nullptr) {
        error = std::string(kLibraryName) + " has no " + name;
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

struct Loaded {
    std::optional<Libpq> functions;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    // Never closed: a connection may live until the program ends.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        loaded.error = "the PostgreSQL client library cannot be loaded (" +
                       std::string(why != nullptr ? why : kLibraryName) + ")";
        return loaded;
    }
    Libpq pq{};
    std::string& error = loaded.error;
    if (Resolve(library, "PQconnectdb", pq.connectdb, error) &&
        Resolve(library, "PQfinish", pq.finish, error) &&
        Resolve(library, "PQstatus", pq.status, error) &&
        Resolve(library, "PQerrorMessage", pq.errorMessage, error) &&
        Resolve(library, "PQsetNoticeProcessor", pq.setNoticeProcessor, error) &&
        Resolve(library, "PQexec", pq.exec, error) &&
        Resolve(library, "PQexecParams", pq.execParams, error) &&
        Resolve(library, "PQresultStatus", pq.resultStatus, error) &&
        Resolve(library, "PQntuples", pq.ntuples, error) &&
        Resolve(library, "PQgetvalue", pq.getvalue, error) &&
        Resolve(library, "PQgetisnull", pq.getisnull, error) &&
        Resolve(library, "PQclear", pq.clear, error)) {
        loaded.functions = pq;
    }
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
