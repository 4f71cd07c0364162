/*
 * Keeps the journal on a PostgreSQL server through libpq's non-blocking calls, each wait held to a
 * deadline. Append and InTransaction connect when needed, take the writer lock, do the work, then
 * commit or roll back; List connects and runs a single query. All SQL goes through Run, which
 * reports failure as text, and a timeout there drops the connection. Connect keeps a connection
 * only once the schema has been brought up to date, so the other methods need not check it.
 */
#include "journal/postgresql_store.h"

#include <poll.h>

#include <cerrno>

#include "journal/connection_url.h"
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

// How long Append leaves a server that did not answer before it tries again: a run that records
// many entries pays the bound once, and a panel left open finds the server again when it is back.
constexpr std::chrono::seconds kQuietPause{60};

// A statement without rows ends in COMMAND_OK; a SELECT ends in TUPLES_OK, even when it finds no
// rows.
bool Succeeded(const Libpq& pq, const PGresult* result) {
    const auto status = pq.resultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

void PostgresqlStore::Closer::operator()(pg_conn* connection) const {
    pq->finish(connection);
}

void PostgresqlStore::ResultClearer::operator()(pg_result* result) const {
    pq->clear(result);
}

// Members are initialised in the order the class declares them: loadError_ must exist before
// LoadLibpq writes to it, and uri_ must be filled before name_ and bound_ are worked out from it.
PostgresqlStore::PostgresqlStore(std::string uri)
    : pq_(LoadLibpq(loadError_)),
      uri_(std::move(uri)),
      name_(MaskedUrl(uri_)),
      bound_(AnswerBound(uri_)),
      connection_(nullptr, Closer{pq_}) {}

PostgresqlStore::~PostgresqlStore() = default;

// Reads the message from the live connection, so it must be called before connection_ is reset;
// afterwards only the general text is left. The trailing newline libpq puts on its messages is cut
// off.
std::string PostgresqlStore::Why() const {
    std::string text = connection_ ? pq_->errorMessage(connection_.get()) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "the server did not answer" : MaskSecrets(text, uri_);
}

// The connection goes because the abandoned statement may still be running on it, and its late
// reply would get in the way of the next one.
std::string PostgresqlStore::NoAnswer() {
    connection_.reset();
    quietUntil_ = Clock::now() + kQuietPause;
    return NoAnswerText(bound_);
}

bool PostgresqlStore::WaitForSocket(bool write, Clock::time_point deadline) const {
    const int socket = pq_->socket(connection_.get());
    if (socket < 0) {
        return true;  // no socket to wait on: the client library says why on its next call
    }
    for (;;) {
        // Rounded up so that a remainder such as 0.4 ms is waited for as 1 ms and not taken for an
        // expired deadline. The time left is worked out again after a signal or a timeout, so
        // interruptions do not extend the wait.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched{socket, write ? short{POLLOUT} : short{POLLIN}, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        // An error on the socket is the client library's to find and word.
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return true;
        }
    }
}

std::string PostgresqlStore::Connect() {
    if (connection_) {
        return {};
    }
    if (pq_ == nullptr) {
        return loadError_;
    }
    const Libpq& pq = *pq_;
    connection_.reset(pq.connectStart(uri_.c_str()));
    if (!connection_) {
        return "out of memory";
    }
    // One deadline covers the whole handshake, however many polls it takes.
    const Clock::time_point deadline = Clock::now() + bound_;
    // As the client library asks: wait for the socket as the last poll said, then poll again.
    PostgresPollingStatusType state = pq.status(connection_.get()) == CONNECTION_BAD
                                          ? PGRES_POLLING_FAILED
                                          : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) {
            // The text must be fetched before the reset frees the connection that holds it.
            std::string why = Why();
            connection_.reset();
            return why;
        }
        if (!WaitForSocket(state == PGRES_POLLING_WRITING, deadline)) {
            return NoAnswer();
        }
        state = pq.connectPoll(connection_.get());
    }
    quietUntil_.reset();
    // Sending never waits on the socket: a server that stops reading is met by the deadline.
    pq.setnonblocking(connection_.get(), 1);
    // The server's notices ("already exists, skipping") are not for the technician.
    pq.setNoticeProcessor(
        connection_.get(), [](void*, const char*) {}, nullptr);
    // The server ends a statement that waits (on a lock, say) at the bound too, and rolls it back.
    std::string why = Execute("SET statement_timeout = " +
                              std::to_string(std::chrono::milliseconds(bound_).count()));
    if (why.empty()) {
        why = Migrate();
    }
    if (!why.empty()) {
        connection_.reset();
    }
    return why;
}

PostgresqlStore::Result PostgresqlStore::Run(
    const std::string& sql, const std::vector<std::optional<std::string>>* parameters,
    std::string& why) {
    Result last(nullptr, ResultClearer{pq_});
    if (!connection_) {
        why = "the connection to the server is lost";
        return last;
    }
    const Libpq& pq = *pq_;
    PGconn* connection = connection_.get();
    const Clock::time_point deadline = Clock::now() + bound_;
    int sent = 0;
    // The plain form accepts several statements separated by semicolons; the form with parameters
    // accepts only one.
    if (parameters == nullptr) {
        sent = pq.sendQuery(connection, sql.c_str());
    } else {
        std::vector<const char*> values;
        values.reserve(parameters->size());
        for (const auto& value : *parameters) {
            // The pointers borrow from `parameters`; a null pointer is sent as SQL NULL, unlike an
            // empty string.
            values.push_back(value ? value->c_str() : nullptr);
        }
        sent = pq.sendQueryParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0);
    }
    if (sent == 0) {
        why = Why();
        return last;
    }
    // PQflush gives 0 when all is sent, 1 when data remains and -1 on failure.
    for (int flushed = pq.flush(connection); flushed != 0; flushed = pq.flush(connection)) {
        if (flushed < 0) {
            why = Why();
            return last;
        }
        if (!WaitForSocket(true, deadline)) {
            why = NoAnswer();
            return last;
        }
    }
    std::string failed;
    // Results are read until PQgetResult returns null, even after a failure, because libpq takes
    // no new command before that. Waiting until isBusy is 0 keeps PQgetResult from blocking.
    for (;;) {
        while (pq.isBusy(connection) != 0) {
            if (!WaitForSocket(false, deadline)) {
                why = NoAnswer();
                return Result(nullptr, ResultClearer{pq_});
            }
            if (pq.consumeInput(connection) == 0) {
                why = Why();
                return Result(nullptr, ResultClearer{pq_});
            }
        }
        PGresult* result = pq.getResult(connection);
        if (result == nullptr) {
            break;
        }
        // Only the first failure is kept, as it is the cause.
        if (!Succeeded(pq, result) && failed.empty()) {
            failed = Why();
        }
        // Frees the result before it, so "BEGIN;SELECT ..." leaves the SELECT's result.
        last.reset(result);
    }
    if (!failed.empty() || !last) {
        why = failed.empty() ? Why() : failed;
        last.reset();
    }
    return last;
}

std::string PostgresqlStore::Execute(const std::string& sql) {
    std::string why;
    Run(sql, nullptr, why);
    return why;
}

// Everything happens in one transaction, which also holds the advisory lock until it ends. When
// two stations start on an empty database, the second waits at the lock, then reads the version
// the first committed and skips the migrations.
std::string PostgresqlStore::Migrate() {
    if (std::string why = Execute("BEGIN"); !why.empty()) {
        return why;
    }
    const auto fail = [&](std::string why) {
        // A timeout has already dropped the connection, and then there is nothing to roll back on.
        // The rollback's own error is ignored so that the first cause is reported.
        if (connection_) {
            Execute("ROLLBACK");
        }
        return why;
    };
    if (std::string why =
            Execute(std::string(kMigrationLock) + ";CREATE TABLE IF NOT EXISTS journal_schema "
                                                  "(version INTEGER NOT NULL)");
        !why.empty()) {
        return fail(why);
    }
    std::string why;
    const Result found = Run("SELECT version FROM journal_schema", nullptr, why);
    if (!found) {
        return fail(why);
    }
    const Libpq& pq = *pq_;
    // No row means a new table and counts as version 0.
    const int version = pq.ntuples(found.get()) > 0 ? std::stoi(pq.getvalue(found.get(), 0, 0)) : 0;
    if (version > kSchemaVersion) {
        return fail("it was made by a newer version of fancfg (schema " + std::to_string(version) +
                    ")");
    }
    for (const Migration& migration : kMigrations) {
        // With version 2 stored, migrations 1 and 2 are skipped and those above 2 run.
        if (migration.version <= version) {
            continue;
        }
        if (why = Execute(std::string(migration.postgresql)); !why.empty()) {
            return fail(why);
        }
    }
    if (version != kSchemaVersion) {
        // Deleting first keeps the table at one row, whether or not it had one.
        if (why = Execute("DELETE FROM journal_schema;"
                          "INSERT INTO journal_schema VALUES (" +
                          std::to_string(kSchemaVersion) + ")");
            !why.empty()) {
            return fail(why);
        }
    }
    return Execute("COMMIT");
}

void PostgresqlStore::ForgetIfBroken() {
    // An ordinary SQL error leaves the status at CONNECTION_OK, so that connection is kept.
    if (connection_ && pq_->status(connection_.get()) != CONNECTION_OK) {
        connection_.reset();
    }
}

std::string PostgresqlStore::Append(std::span<const Entry> entries) {
    // After a timeout, calls in the next 60 s return at once, unless a List has connected
    // meanwhile.
    if (!connection_ && quietUntil_ && Clock::now() < *quietUntil_) {
        return NoAnswerText(bound_);
    }
    return InTransaction([&](SqlSession& session) { return InsertChained(session, entries); });
}

std::string PostgresqlStore::InTransaction(const Work& work) {
    // The statements of one transaction, each bound by the server's answer limit as every other.
    class Session final : public SqlSession {
      public:
        explicit Session(PostgresqlStore& store) : store_(store) {}

        std::string_view PlaceholderPrefix() const override { return "$"; }

        std::vector<Row> Run(const std::string& sql, std::span<const Field> parameters,
                             std::size_t columns, std::string& error) override {
            std::vector<Row> rows;
            const std::vector<Field> values(parameters.begin(), parameters.end());
            // No rows and a failure both give an empty vector; only `error` tells them apart.
            const Result result = store_.Run(sql, &values, error);
            if (!result) {
                return rows;
            }
            const Libpq& pq = *store_.pq_;
            for (int r = 0; r < pq.ntuples(result.get()); ++r) {
                Row& row = rows.emplace_back();
                for (std::size_t i = 0; i < columns; ++i) {
                    const int column = static_cast<int>(i);
                    // PQgetvalue gives an empty string for NULL, so NULL has to be asked for
                    // separately.
                    row.push_back(pq.getisnull(result.get(), r, column)
                                      ? Field()
                                      : Field(pq.getvalue(result.get(), r, column)));
                }
            }
            return rows;
        }

      private:
        PostgresqlStore& store_;
    };

    if (std::string why = Connect(); !why.empty()) {
        return why;
    }
    // The lock is held until COMMIT or ROLLBACK, so `work` sees the newest entry of the writer
    // before it.
    std::string why = Execute(std::string("BEGIN;") + kWriterLock);
    if (why.empty()) {
        Session session(*this);
        why = work(session);
    }
    if (why.empty()) {
        why = Execute("COMMIT");
    } else if (connection_) {
        Execute("ROLLBACK");
    }
    ForgetIfBroken();
    return why;
}

std::vector<StoredEntry> PostgresqlStore::List(const Query& query, std::string& error) {
    std::vector<StoredEntry> found;
    if (error = Connect(); !error.empty()) {
        return found;
    }
    // The order must match the numbered placeholders of SelectStatement; a filter not set is sent
    // as NULL.
    const std::vector<Field> parameters{
        query.port.empty() ? Field() : Field(query.port),
        query.since.empty() ? Field() : Field(query.since),
        query.id ? Field(std::to_string(*query.id)) : Field(),
        query.workOrder.empty() ? Field() : Field(query.workOrder),
        query.label.empty() ? Field() : Field(query.label),
    };
    const Result result = Run(SelectStatement("$"), &parameters, error);
    if (!result) {
        ForgetIfBroken();
        return found;
    }
    const Libpq& pq = *pq_;
    for (int row = 0; row < pq.ntuples(result.get()); ++row) {
        std::vector<Field> fields;
        for (std::size_t i = 0; i < kStoredColumnCount; ++i) {
            // Column 0 is read separately as an integer below, so the stored fields start at
            // column 1.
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
