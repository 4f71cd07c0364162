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
// take turns instead of failing. The file holds every configuration of every unit with the
// station's name, so it is made private (on Linux 0600, in folders made 0700; on Windows the
// user's folder's own security, journal/journal_files.h); a file that exists keeps its mode. The same file format serves as a spool (SpoolStore), through the same columns.
class SqliteStore final : public SpoolStore {
  public:
    // When the file is made: at once (a journal, so that the first entry does not pay for it in
    // the middle of the work), or with the first entry written (a spool, which most runs never
    // need: reading one that does not exist finds nothing waiting).
    enum class Creation { AtOnce, OnFirstWrite };

    explicit SqliteStore(std::string path,
                         std::chrono::milliseconds busyTimeout = std::chrono::seconds(5),
                         Creation creation = Creation::AtOnce);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string Append(std::span<const Entry> entries) override;
    std::vector<StoredEntry> List(const Query& query, std::string& error) override;
    std::string InTransaction(const Work& work) override;
    const std::string& Name() const override { return path_; }

    std::string Drain(const Deliver& deliver) override;
    std::size_t Count(std::string& error) override;

  private:
    struct Closer {
        const Sqlite3* sq;
        void operator()(sqlite3* db) const;
    };
    // Empty when open; `absent` set (and nothing made) when the file does not exist and
    // `create` is false.
    std::string Open(bool create, bool* absent = nullptr);
    std::vector<StoredEntry> Oldest(std::size_t limit, std::string& error);

    std::string loadError_;  // why SQLite could not be loaded, if it could not
    const Sqlite3* sq_;      // null when it could not
    std::string path_;
    std::chrono::milliseconds busyTimeout_;
    std::unique_ptr<sqlite3, Closer> db_;
    // Prepared on db_ and finalized before it closes (declared after it).
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

}  // namespace fancfg::journal
