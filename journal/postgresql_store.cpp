#include "journal/postgresql_store.h"

#include <libpq-fe.h>

#include <regex>

#include "journal/schema.h"

namespace fancfg::journal {

namespace {

// Any number the journal's own advisory lock is known by.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7301519)";

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

std::string Why(PGconn* connection) {
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "the server did not answer" : text;
}

bool Succeeded(const Result& result) {
    const auto status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Runs statements without parameters; empty on success, else why not.
std::string Execute(PGconn* connection, const std::string& sql) {
    const Result result(PQexec(connection, sql.c_str()));
    return Succeeded(result) ? std::string() : Why(connection);
}

// Runs one statement with text parameters (nullopt is NULL).
Result ExecuteWith(PGconn* connection, const std::string& sql, const std::vector<Field>& fields) {
    std::vector<const char*> values;
    values.reserve(fields.size());
    for (const Field& field : fields) {
        values.push_back(field ? field->c_str() : nullptr);
    }
    return Result(PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0));
}

std::string Migrate(PGconn* connection) {
    if (std::string why = Execute(connection, "BEGIN"); !why.empty()) {
        return why;
    }
    const auto fail = [&](std::string why) {
        Execute(connection, "ROLLBACK");
        return why;
    };
    if (std::string why = Execute(connection, std::string(kMigrationLock) +
                                                  ";CREATE TABLE IF NOT EXISTS journal_schema "
                                                  "(version INTEGER NOT NULL)");
        !why.empty()) {
        return fail(why);
    }
    const Result found(PQexec(connection, "SELECT version FROM journal_schema"));
    if (!Succeeded(found)) {
        return fail(Why(connection));
    }
    const int version = PQntuples(found.get()) > 0 ? std::stoi(PQgetvalue(found.get(), 0, 0)) : 0;
    if (version > kSchemaVersion) {
        return fail("it was made by a newer version of fancfg (schema " +
                    std::to_string(version) + ")");
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= version) {
            continue;
        }
        if (std::string why = Execute(connection, std::string(migration.postgresql));
            !why.empty()) {
            return fail(why);
        }
    }
    if (version != kSchemaVersion) {
        if (std::string why = Execute(connection, "DELETE FROM journal_schema;"
                                                  "INSERT INTO journal_schema VALUES (" +
                                                      std::to_string(kSchemaVersion) + ")");
            !why.empty()) {
            return fail(why);
        }
    }
    return Execute(connection, "COMMIT");
}

}  // namespace

void PostgresqlStore::Closer::operator()(pg_conn* connection) const { PQfinish(connection); }

PostgresqlStore::PostgresqlStore(std::string uri)
    : uri_(std::move(uri)),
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
    std::unique_ptr<pg_conn, Closer> connection(PQconnectdb(uri_.c_str()));
    if (!connection) {
        return "out of memory";
    }
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        return Why(connection.get());
    }
    // The server's notices ("already exists, skipping") are not for the technician.
    PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
    if (std::string why = Migrate(connection.get()); !why.empty()) {
        return why;
    }
    connection_ = std::move(connection);
    return {};
}

void PostgresqlStore::ForgetIfBroken() {
    if (connection_ && PQstatus(connection_.get()) != CONNECTION_OK) {
        connection_.reset();
    }
}

std::string PostgresqlStore::Append(std::span<const Entry> entries) {
    if (std::string why = Connect(); !why.empty()) {
        return why;
    }
    PGconn* connection = connection_.get();
    std::string why = Execute(connection, "BEGIN");
    const std::string insert = InsertStatement("$");
    for (auto entry = entries.begin(); why.empty() && entry != entries.end(); ++entry) {
        if (!Succeeded(ExecuteWith(connection, insert, EntryFields(*entry)))) {
            why = Why(connection);
        }
    }
    if (why.empty()) {
        why = Execute(connection, "COMMIT");
    } else {
        Execute(connection, "ROLLBACK");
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
    const Result result = ExecuteWith(connection_.get(), SelectStatement("$"), parameters);
    if (!Succeeded(result)) {
        error = Why(connection_.get());
        ForgetIfBroken();
        return found;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        std::vector<Field> fields;
        for (std::size_t i = 0; i < kEntryColumns.size(); ++i) {
            const int column = static_cast<int>(i + 1);
            fields.push_back(PQgetisnull(result.get(), row, column)
                                 ? Field()
                                 : Field(PQgetvalue(result.get(), row, column)));
        }
        found.push_back({std::stoll(PQgetvalue(result.get(), row, 0)), EntryFromFields(fields)});
    }
    return found;
}

}  // namespace fancfg::journal
