#include "journal/sqlite_store.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "journal/entry_chain.h"
#include "journal/libsqlite3.h"
#include "journal/schema.h"

namespace fancfg::journal {

namespace {

struct StatementFinalizer {
    const Sqlite3* sq;
    void operator()(sqlite3_stmt* statement) const { sq->finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string Why(const Sqlite3& sq, sqlite3* db) {
    return db != nullptr ? sq.errmsg(db) : "out of memory";
}

// Runs statements that return no rows; empty on success, else why not.
std::string Execute(const Sqlite3& sq, sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sq.exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
        return {};
    }
    std::string why = message != nullptr ? message : Why(sq, db);
    sq.free(message);
    return why;
}

Statement Prepare(const Sqlite3& sq, sqlite3* db, const std::string& sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sq.prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        error = Why(sq, db);
    }
    return Statement(raw, StatementFinalizer{&sq});
}

int UserVersion(const Sqlite3& sq, sqlite3* db, std::string& error) {
    Statement statement = Prepare(sq, db, "PRAGMA user_version", error);
    if (!statement || sq.step(statement.get()) != SQLITE_ROW) {
        if (error.empty()) {
            error = Why(sq, db);
        }
        return -1;
    }
    return sq.column_int(statement.get(), 0);
}

// Brings the schema up to date. The version is read again inside the write transaction, so two
// processes opening a new journal at once migrate it once.
std::string Migrate(const Sqlite3& sq, sqlite3* db) {
    std::string error;
    if (UserVersion(sq, db, error) == kSchemaVersion) {
        return {};
    }
    if (!error.empty()) {
        return error;
    }
    if (std::string why = Execute(sq, db, "BEGIN IMMEDIATE"); !why.empty()) {
        return why;
    }
    const int version = UserVersion(sq, db, error);
    if (!error.empty()) {
        Execute(sq, db, "ROLLBACK");
        return error;
    }
    if (version > kSchemaVersion) {
        Execute(sq, db, "ROLLBACK");
        return "it was made by a newer version of fancfg (schema " + std::to_string(version) + ")";
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= version) {
            continue;
        }
        if (std::string why = Execute(sq, db, std::string(migration.sqlite)); !why.empty()) {
            Execute(sq, db, "ROLLBACK");
            return why;
        }
    }
    if (std::string why =
            Execute(sq, db, "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT");
        !why.empty()) {
        Execute(sq, db, "ROLLBACK");
        return why;
    }
    return {};
}

void BindField(const Sqlite3& sq, sqlite3_stmt* statement, int position, const Field& field) {
    if (field) {
        sq.bind_text(statement, position, field->c_str(), static_cast<int>(field->size()),
                     SQLITE_TRANSIENT);
    } else {
        sq.bind_null(statement, position);
    }
}

Field ColumnField(const Sqlite3& sq, sqlite3_stmt* statement, int column) {
    if (sq.column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sq.column_text(statement, column));
    return std::string(text != nullptr ? text : "");
}

// Statements of one transaction, each prepared once.
class SqliteSession final : public SqlSession {
  public:
    SqliteSession(const Sqlite3& sq, sqlite3* db) : sq_(sq), db_(db) {}

    std::string_view PlaceholderPrefix() const override { return "?"; }

    std::vector<Row> Run(const std::string& sql, std::span<const Field> parameters,
                         std::size_t columns, std::string& error) override {
        std::vector<Row> rows;
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            Statement statement = Prepare(sq_, db_, sql, error);
            if (!statement) {
                return rows;
            }
            found = prepared_.emplace(sql, std::move(statement)).first;
        }
        sqlite3_stmt* statement = found->second.get();
        sq_.reset(statement);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            BindField(sq_, statement, static_cast<int>(i + 1), parameters[i]);
        }
        int status = SQLITE_ROW;
        while ((status = sq_.step(statement)) == SQLITE_ROW) {
            Row& row = rows.emplace_back();
            for (std::size_t i = 0; i < columns; ++i) {
                row.push_back(ColumnField(sq_, statement, static_cast<int>(i)));
            }
        }
        if (status != SQLITE_DONE) {
            error = Why(sq_, db_);
            rows.clear();
        }
        return rows;
    }

  private:
    const Sqlite3& sq_;
    sqlite3* db_;
    std::map<std::string, Statement> prepared_;
};

}  // namespace

void SqliteStore::Closer::operator()(sqlite3* db) const {
    sq->close_v2(db);
}

SqliteStore::SqliteStore(std::string path, std::chrono::milliseconds busyTimeout)
    : sq_(LoadSqlite3(loadError_)), path_(std::move(path)), busyTimeout_(busyTimeout) {
    // Opened now, so that the first entry does not pay for it in the middle of the work; a
    // failure here is tried again, and reported, by the first Append.
    Open();
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::Open() {
    if (db_) {
        return {};
    }
    if (sq_ == nullptr) {
        return loadError_;
    }
    const Sqlite3& sq = *sq_;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    sqlite3* raw = nullptr;
    const int status =
        sq.open_v2(path_.c_str(), &raw,
                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw, Closer{sq_});
    if (status != SQLITE_OK) {
        return Why(sq, db.get());
    }
    sq.extended_result_codes(db.get(), 1);
    sq.busy_timeout(db.get(), static_cast<int>(busyTimeout_.count()));
    // WAL is kept in the file once set; NORMAL sync is durable against a crash of the program.
    if (std::string why =
            Execute(sq, db.get(), "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL");
        !why.empty()) {
        return why;
    }
    if (std::string why = Migrate(sq, db.get()); !why.empty()) {
        return why;
    }
    db_ = std::move(db);
    return {};
}

std::string SqliteStore::Append(std::span<const Entry> entries) {
    return InTransaction([&](SqlSession& session) { return InsertChained(session, entries); });
}

std::string SqliteStore::InTransaction(const Work& work) {
    if (std::string why = Open(); !why.empty()) {
        return why;
    }
    const Sqlite3& sq = *sq_;
    sqlite3* db = db_.get();
    // IMMEDIATE takes the write lock at once: the chain's newest entry is read and extended
    // with no other process writing in between.
    if (std::string why = Execute(sq, db, "BEGIN IMMEDIATE"); !why.empty()) {
        return why;
    }
    std::string why;
    {
        SqliteSession session(sq, db);
        why = work(session);
    }
    if (why.empty()) {
        why = Execute(sq, db, "COMMIT");
    }
    if (!why.empty()) {
        Execute(sq, db, "ROLLBACK");
    }
    return why;
}

std::vector<StoredEntry> SqliteStore::List(const Query& query, std::string& error) {
    std::vector<StoredEntry> found;
    if (error = Open(); !error.empty()) {
        return found;
    }
    const Sqlite3& sq = *sq_;
    Statement select = Prepare(sq, db_.get(), SelectStatement("?"), error);
    if (!select) {
        return found;
    }
    BindField(sq, select.get(), 1, query.port.empty() ? Field() : Field(query.port));
    BindField(sq, select.get(), 2, query.since.empty() ? Field() : Field(query.since));
    if (query.id) {
        sq.bind_int64(select.get(), 3, *query.id);
    } else {
        sq.bind_null(select.get(), 3);
    }
    int status = SQLITE_ROW;
    while ((status = sq.step(select.get())) == SQLITE_ROW) {
        std::vector<Field> fields;
        fields.reserve(kStoredColumnCount);
        for (std::size_t i = 0; i < kStoredColumnCount; ++i) {
            fields.push_back(ColumnField(sq, select.get(), static_cast<int>(i + 1)));
        }
        found.push_back(StoredFromFields(sq.column_int64(select.get(), 0), std::move(fields)));
    }
    if (status != SQLITE_DONE) {
        error = Why(sq, db_.get());
        found.clear();
    }
    return found;
}

}  // namespace fancfg::journal
