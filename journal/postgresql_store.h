#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/store.h"

struct pg_conn;
struct pg_result;

namespace fancfg::journal {

struct Libpq;

// The journal on a PostgreSQL server, so that every station of a line writes into one place.
// The same table as the SQLite file; its schema version is kept in a one-row table, and bringing
// it forward is serialised by an advisory lock so that stations starting together migrate it
// once. A lost connection is made again on the next Append.
//
// Nothing here waits on the server for longer than the URL's bound (AnswerBound: connect_timeout,
// else 5 s): connecting, and every statement, is given that long, then the connection is dropped.
// A server that did not answer is not asked again by Append for a while, so that a run recording
// many entries pays the bound once; List, asked for by the user, always tries. No text of the
// store shows the URL's password.
class PostgresqlStore final : public Store {
  public:
    // `uri`: "postgresql://..." as libpq takes it. Connects nothing: the first Append or List,
    // on whichever thread records, does.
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
    using Clock = std::chrono::steady_clock;
    struct ResultClearer {
        const Libpq* pq;
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultClearer>;

    std::string Connect();
    // Runs `sql` (several statements when `parameters` is null) within the bound; the last
    // result, or null with `why` saying why not. A server that does not answer loses the
    // connection.
    Result Run(const std::string& sql, const std::vector<std::optional<std::string>>* parameters,
               std::string& why);
    // Empty on success, else why not.
    std::string Execute(const std::string& sql);
    std::string Migrate();
    // Waits until the connection's socket can be read (or written), at most until `deadline`.
    bool WaitForSocket(bool write, Clock::time_point deadline) const;
    std::string NoAnswer();
    // The client library's latest message, with no secret in it.
    std::string Why() const;
    // Drops a connection the server has gone from, so that the next call makes a new one.
    void ForgetIfBroken();

    std::string loadError_;  // why the client library could not be loaded, if it could not
    const Libpq* pq_;        // null when it could not
    std::string uri_;
    std::string name_;  // the URI without its password
    std::chrono::seconds bound_;
    // Until when Append does not try a server that did not answer.
    std::optional<Clock::time_point> quietUntil_;
    std::unique_ptr<pg_conn, Closer> connection_;
};

}  // namespace fancfg::journal
