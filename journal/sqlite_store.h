#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "journal/store.h"

struct sqlite3;

namespace fancfg::journal {

struct Sqlite3;

// The journal in one SQLite file, shared by every fancfg and fancfg-cli process on the machine:
// write-ahead log so that readers never block the writer, and a busy timeout so that writers
// take turns instead of failing. The file (and its folder) is made when the store is made; a
// file that cannot be opened then is tried again on each Append.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(std::string path,
                         std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string Append(std::span<const Entry> entries) override;
    std::vector<StoredEntry> List(const Query& query, std::string& error) override;
    std::string InTransaction(const Work& work) override;
    const std::string& Name() const override { return path_; }

  private:
    struct Closer {
        const Sqlite3* sq;
        void operator()(sqlite3* db) const;
    };
    std::string Open();

    std::string loadError_;  // why SQLite could not be loaded, if it could not
    const Sqlite3* sq_;      // null when it could not
    std::string path_;
    std::chrono::milliseconds busyTimeout_;
    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace fancfg::journal
