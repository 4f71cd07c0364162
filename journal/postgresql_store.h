#pragma once

#include <memory>
#include <string>

#include "journal/store.h"

struct pg_conn;

namespace fancfg::journal {

struct Libpq;

// The journal on a PostgreSQL server, so that every station of a line writes into one place.
// The same table as the SQLite file; its schema version is kept in a one-row table, and bringing
// it forward is serialised by an advisory lock so that stations starting together migrate it
// once. A lost connection is made again on the next Append.
class PostgresqlStore final : public Store {
  public:
    // `uri`: "postgresql://..." as libpq takes it.
    explicit PostgresqlStore(std::string uri);
    ~PostgresqlStore() override;
    PostgresqlStore(const PostgresqlStore&) = delete;
    PostgresqlStore& operator=(const PostgresqlStore&) = delete;

    std::string Append(std::span<const Entry> entries) override;
    std::vector<StoredEntry> List(const Query& query, std::string& error) override;
    std::string InTransaction(const Work& work) override;
    const std::string& Name() const override { return name_; }

  private:
    struct Closer {
        const Libpq* pq;
        void operator()(pg_conn* connection) const;
    };
    std::string Connect();
    // Drops a connection the server has gone from, so that the next call makes a new one.
    void ForgetIfBroken();

    std::string loadError_;  // why the client library could not be loaded, if it could not
    const Libpq* pq_;        // null when it could not
    std::string uri_;
    std::string name_;  // the URI without its password
    std::unique_ptr<pg_conn, Closer> connection_;
};

}  // namespace fancfg::journal
