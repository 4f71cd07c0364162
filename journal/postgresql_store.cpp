#include "journal/postgresql_store.h"

#include <regex>

#include "journal/entry_chain.h"
#include "journal/libpq.h"
#include "journal/schema.h"

namespace fancfg::journal {

namespace {

// Any number the journal's own advisory lock is known by.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7301519)";
// Taken by every writing transaction, so that stations writing at once chain their entries one
// after another (journal/entry_chain.h) instead of both onto the same newest entry.
constexpr const char* kWriterLock = "SELECT pg_advisory_xact_lock(7301520)";

struct ResultClearer {
    const Libpq* pq;
    void operator()(PGresult* result) const { pq->clear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

Result Kept(const Libpq& pq, PGresult* result) {
    return Result(result, ResultClearer{&pq});
}

std::string Why(const Libpq& pq, PGconn* connection) {
    std::string text = pq.errorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "the server did not answer" : text;
}

bool Succeeded(const Result& result) {
    const auto status = result.get_deleter().pq->resultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Runs statements without parameters; empty on success, else why not.
std::string Execute(const Libpq& pq, PGconn* connection, const std::string& sql) {
    const Result result = Kept(pq, pq.exec(connection, sql.c_str()));
    return Succeeded(result) ? std::string() : Why(pq, connection);
}

// Runs one statement with text parameters (nullopt is NULL).
Result ExecuteWith(const Libpq& pq, PGconn* connection, const std::string& sql,
                   const std::vector<Field>& fields) {
    std::vector<const char*> values;
    values.reserve(fields.size());
    for (const Field& field : fields) {
        values.push_back(field ? field->c_str() : nullptr);
    }
    return Kept(pq, pq.execParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0));
}

std::string Migrate(const Libpq& pq, PGconn* connection) {
    if (std::string why = Execute(pq, connection, "BEGIN"); !why.empty()) {
        return why;
    }
    const auto fail = [&](std::string why) {
        Execute(pq, connection, "ROLLBACK");
        return why;
    };
    if (std::string why =
            Execute(pq, connection,
                    std::string(kMigrationLock) + ";CREATE TABLE IF NOT EXISTS journal_schema "
                                                  "(version INTEGER NOT NULL)");
        !why.empty()) {
        return fail(why);
    }
    const Result found = Kept(pq, pq.exec(connection, "SELECT version FROM journal_schema"));
    if (!Succeeded(found)) {
        return fail(Why(pq, connection));
    }
    const int version = pq.ntuples(found.get()) > 0 ? std::stoi(pq.getvalue(found.get(), 0, 0)) : 0;
    if (version > kSchemaVersion) {
        return fail("it was made by a newer version of fancfg (schema " + std::to_string(version) +
                    ")");
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= version) {
            continue;
        }
        if (std::string why = Execute(pq, connection, std::string(migration.postgresql));
            !why.empty()) {
            return fail(why);
        }
    }
    if (version != kSchemaVersion) {
        if (std::string why = Execute(pq, connection,
                                      "DELETE FROM journal_schema;"
                                      "INSERT INTO journal_schema VALUES (" +
                                          std::to_string(kSchemaVersion) + ")");
            !why.empty()) {
            return fail(why);
        }
    }
    return Execute(pq, connection, "COMMIT");
}

class PostgresqlSession final : public SqlSession {
  public:
    PostgresqlSession(const Libpq& pq, PGconn* connection) : pq_(pq), connection_(connection) {}

    std::string_view PlaceholderPrefix() const override { return "$"; }

    std::vector<Row> Run(const std::string& sql, std::span<const Field> parameters,
                         std::size_t columns, std::string& error) override {
        std::vector<Row> rows;
        const Result result =
            ExecuteWith(pq_, connection_, sql, std::vector<Field>(parameters.begin(), parameters.end()));
        if (!Succeeded(result)) {
            error = Why(pq_, connection_);
            return rows;
        }
        for (int r = 0; r < pq_.ntuples(result.get()); ++r) {
            Row& row = rows.emplace_back();
            for (std::size_t i = 0; i < columns; ++i) {
                const int column = static_cast<int>(i);
                row.push_back(pq_.getisnull(result.get(), r, column)
                                  ? Field()
                                  : Field(pq_.getvalue(result.get(), r, column)));
            }
        }
        return rows;
    }

  private:
    const Libpq& pq_;
    PGconn* connection_;
};

}  // namespace

void PostgresqlStore::Closer::operator()(pg_conn* connection) const {
    pq->finish(connection);
}

PostgresqlStore::PostgresqlStore(std::string uri)
    : pq_(LoadLibpq(loadError_)),
      uri_(std::move(uri)),
      name_(std::regex_replace(uri_, std::regex(R"(:[^:@/]*@)"), ":***@")) {
    // Connected now, so that the first entry does not wait for it; a failure here is tried
    // again, and reported, by the first Append.
    Connect();
}

PostgresqlStore::~PostgresqlStore() = default;

std::string PostgresqlStore::Connect() {
    if (connection_) {
        return {};
    }
    if (pq_ == nullptr) {
        return loadError_;
    }
    const Libpq& pq = *pq_;
    std::unique_ptr<pg_conn, Closer> connection(pq.connectdb(uri_.c_str()), Closer{pq_});
    if (!connection) {
        return "out of memory";
    }
    if (pq.status(connection.get()) != CONNECTION_OK) {
        return Why(pq, connection.get());
    }
    // The server's notices ("already exists, skipping") are not for the technician.
    pq.setNoticeProcessor(
        connection.get(), [](void*, const char*) {}, nullptr);
    if (std::string why = Migrate(pq, connection.get()); !why.empty()) {
        return why;
    }
    connection_ = std::move(connection);
    return {};
}

void PostgresqlStore::ForgetIfBroken() {
    if (connection_ && pq_->status(connection_.get()) != CONNECTION_OK) {
        connection_.reset();
    }
}

std::string PostgresqlStore::Append(std::span<const Entry> entries) {
    return InTransaction([&](SqlSession& session) { return InsertChained(session, entries); });
}

std::string PostgresqlStore::InTransaction(const Work& work) {
    if (std::string why = Connect(); !why.empty()) {
        return why;
    }
    const Libpq& pq = *pq_;
    PGconn* connection = connection_.get();
    std::string why = Execute(pq, connection, std::string("BEGIN;") + kWriterLock);
    if (why.empty()) {
        PostgresqlSession session(pq, connection);
        why = work(session);
    }
    if (why.empty()) {
        why = Execute(pq, connection, "COMMIT");
    } else {
        Execute(pq, connection, "ROLLBACK");
    }
    ForgetIfBroken();
    return why;
}

std::vector<StoredEntry> PostgresqlStore::List(const Query& query, std::string& error) {
    std::vector<StoredEntry> found;
    if (error = Connect(); !error.empty()) {
        return found;
    }
    const std::vector<Field> parameters{
        query.port.empty() ? Field() : Field(query.port),
        query.since.empty() ? Field() : Field(query.since),
        query.id ? Field(std::to_string(*query.id)) : Field(),
    };
    const Libpq& pq = *pq_;
    const Result result = ExecuteWith(pq, connection_.get(), SelectStatement("$"), parameters);
    if (!Succeeded(result)) {
        error = Why(pq, connection_.get());
        ForgetIfBroken();
        return found;
    }
    for (int row = 0; row < pq.ntuples(result.get()); ++row) {
        std::vector<Field> fields;
        for (std::size_t i = 0; i < kStoredColumnCount; ++i) {
            const int column = static_cast<int>(i + 1);
            fields.push_back(pq.getisnull(result.get(), row, column)
                                 ? Field()
                                 : Field(pq.getvalue(result.get(), row, column)));
        }
        found.push_back(
            StoredFromFields(std::stoll(pq.getvalue(result.get(), row, 0)), std::move(fields)));
    }
    return found;
}

}  // namespace fancfg::journal
