// The stores' client libraries are opened by name when first needed: a library or a function
// that cannot be had is reported with what is missing, never taken for a working store.
#include <gtest/gtest.h>

#include <string>

#include "journal/client_library.h"
#include "journal/libpq.h"
#include "journal/libsqlite3.h"

namespace fancfg::journal {
namespace {

TEST(ClientLibrary, AMissingLibraryIsReportedByTheNameTheUserKnows) {
    ClientLibrary library("libfancfg-no-such-library.so.1", "the test's client library");
    EXPECT_FALSE(library.IsOpen());
    EXPECT_NE(library.Error().find("the test's client library cannot be loaded"), std::string::npos)
        << library.Error();
    int (*function)() = nullptr;
    EXPECT_FALSE(library.Resolve("anything", function));
    EXPECT_EQ(function, nullptr);
}

TEST(ClientLibrary, AMissingFunctionIsNamed) {
    ClientLibrary library("libsqlite3.so.0", "SQLite");
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    int (*function)() = nullptr;
    EXPECT_FALSE(library.Resolve("sqlite3_no_such_function", function));
    EXPECT_EQ(library.Error(), "libsqlite3.so.0 has no sqlite3_no_such_function");
}

TEST(ClientLibrary, TheStoresLibrariesLoadWithEveryFunctionTheyCall) {
    std::string error;
    const Sqlite3* sqlite = LoadSqlite3(error);
    ASSERT_NE(sqlite, nullptr) << error;
    EXPECT_STREQ(sqlite->errmsg(nullptr), "out of memory");  // SQLite's own answer for no handle
    const Libpq* pq = LoadLibpq(error);
    ASSERT_NE(pq, nullptr) << error;
    EXPECT_EQ(pq->status(nullptr), CONNECTION_BAD);
}

}  // namespace
}  // namespace fancfg::journal
