#include "journal/sqlite_store.h"

#include <map>
#include <thread>

#include "journal/entry_chain.h"
#include "journal/journal_files.h"
#include "journal/libsqlite3.h"
#include "journal/schema.h"

namespace fancfg::journal {

namespace {

constexpr std::string_view kDiskFull = "The disk holding the journal is full";
constexpr std::string_view kReadOnly =
    "The journal's file system is read-only: choose another --journal or --journal none";
// Entries moved from a spool to their store in one transaction.
constexpr std::size_t kDrainBatch = 500;

struct StatementFinalizer {
    const Sqlite3* sq;
    void operator()(sqlite3_stmt* statement) const { sq->finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One open file and what its messages need.
struct Db {
    const Sqlite3& sq;
    sqlite3* db;
    const std::string& path;
};

// SQLite's words for the two failures a technician can mend name neither cause nor fix ("disk
// I/O error", "unable to open database file"): these are said in words that do.
std::string Why(const Db& d) {
    if (d.db == nullptr) {
        return "out of memory";
    }
    const int code = d.sq.extended_errcode(d.db);
    const int primary = code & 0xff;
    const SystemCause cause = CauseOf(d.sq.system_errno(d.db));
    if (primary == SQLITE_FULL || cause == SystemCause::DiskFull) {
        return std::string(kDiskFull);
    }
    if (cause == SystemCause::ReadOnly ||
        ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) &&
         OnReadOnlyFileSystem(d.path))) {
        return std::string(kReadOnly);
    }
    return d.sq.errmsg(d.db);
}

// Runs statements that return no rows; empty on success, else why not.
std::string Execute(const Db& d, const std::string& sql) {
    if (d.sq.exec(d.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        return {};
    }
    return Why(d);
}

Statement Prepare(const Db& d, const std::string& sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (d.sq.prepare_v2(d.db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        error = Why(d);
    }
    return Statement(raw, StatementFinalizer{&d.sq});
}

int UserVersion(const Db& d, std::string& error) {
    Statement statement = Prepare(d, "PRAGMA user_version", error);
    if (!statement || d.sq.step(statement.get()) != SQLITE_ROW) {
        if (error.empty()) {
            error = Why(d);
        }
        return -1;
    }
    return d.sq.column_int(statement.get(), 0);
}

// Brings the schema up to date. The version is read again inside the write transaction, so two
// processes opening a new journal at once migrate it once.
std::string Migrate(const Db& d) {
    std::string error;
    if (UserVersion(d, error) == kSchemaVersion) {
        return {};
    }
    if (!error.empty()) {
        return error;
    }
    if (std::string why = Execute(d, "BEGIN IMMEDIATE"); !why.empty()) {
        return why;
    }
    const int version = UserVersion(d, error);
    if (!error.empty()) {
        Execute(d, "ROLLBACK");
        return error;
    }
    if (version > kSchemaVersion) {
        Execute(d, "ROLLBACK");
        return "it was made by a newer version of fancfg (schema " + std::to_string(version) + ")";
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= version) {
            continue;
        }
        if (std::string why = Execute(d, std::string(migration.sqlite)); !why.empty()) {
            Execute(d, "ROLLBACK");
            return why;
        }
    }
    if (std::string why =
            Execute(d, "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT");
        !why.empty()) {
        Execute(d, "ROLLBACK");
        return why;
    }
    return {};
}

// Switching to the write-ahead log takes the file's exclusive lock, and SQLite answers
// SQLITE_BUSY at once there instead of calling the busy handler: two processes making a new
// journal together would fail. So the switch is tried again until the busy timeout has passed.
std::string UseWriteAheadLog(const Db& d, std::chrono::milliseconds busyTimeout) {
    constexpr auto kRetryEvery = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout;
    for (;;) {
        const int status =
            d.sq.exec(d.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) & 0xff;
        if (status == SQLITE_OK) {
            break;
        }
        if ((status != SQLITE_BUSY && status != SQLITE_LOCKED) ||
            std::chrono::steady_clock::now() >= deadline) {
            return Why(d);
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    // NORMAL sync is durable against a crash of the program.
    return Execute(d, "PRAGMA synchronous=NORMAL");
}

// Positions count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the field may go away
// before the statement runs.
void BindField(const Sqlite3& sq, sqlite3_stmt* statement, int position, const Field& field) {
    if (field) {
        sq.bind_text(statement, position, field->c_str(), static_cast<int>(field->size()),
                     SQLITE_TRANSIENT);
    } else {
        sq.bind_null(statement, position);
    }
}

// The type is asked first, because column_text may convert the value and the type is undefined
// after that.
Field ColumnField(const Sqlite3& sq, sqlite3_stmt* statement, int column) {
    if (sq.column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sq.column_text(statement, column));
    return std::string(text != nullptr ? text : "");
}

// The rows of a SELECT of "id", then kStoredColumnCount columns; nothing, and `error`, when it fails.
std::vector<StoredEntry> ReadEntries(const Db& d, sqlite3_stmt* select, std::string& error) {
    std::vector<StoredEntry> found;
    int status = SQLITE_ROW;
    while ((status = d.sq.step(select)) == SQLITE_ROW) {
        std::vector<Field> fields;
        fields.reserve(kStoredColumnCount);
        for (std::size_t i = 0; i < kStoredColumnCount; ++i) {
            fields.push_back(ColumnField(d.sq, select, static_cast<int>(i + 1)));
        }
        found.push_back(StoredFromFields(d.sq.column_int64(select, 0), std::move(fields)));
    }
    if (status != SQLITE_DONE) {
        error = Why(d);
        found.clear();
    }
    return found;
}

using PreparedStatements = std::map<std::string, Statement, std::less<>>;

// Statements of one transaction, taken from the store's prepared ones.
class SqliteSession final : public SqlSession {
  public:
    SqliteSession(const Db& d, PreparedStatements& prepared) : d_(d), prepared_(prepared) {}

    std::string_view PlaceholderPrefix() const override { return "?"; }

    std::vector<Row> Run(const std::string& sql, std::span<const Field> parameters,
                         std::size_t columns, std::string& error) override {
        std::vector<Row> rows;
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            Statement statement = Prepare(d_, sql, error);
            if (!statement) {
                return rows;
            }
            found = prepared_.emplace(sql, std::move(statement)).first;
        }
        sqlite3_stmt* statement = found->second.get();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            BindField(d_.sq, statement, static_cast<int>(i + 1), parameters[i]);
        }
        int status = SQLITE_ROW;
        while ((status = d_.sq.step(statement)) == SQLITE_ROW) {
            Row& row = rows.emplace_back();
            for (std::size_t i = 0; i < columns; ++i) {
                row.push_back(ColumnField(d_.sq, statement, static_cast<int>(i)));
            }
        }
        if (status != SQLITE_DONE) {
            error = Why(d_);
            rows.clear();
        }
        // Reset at once, so that a kept statement holds no read of the file open between uses,
        // and its values cleared, so that the next use starts from NULLs as a new one would.
        d_.sq.reset(statement);
        d_.sq.clear_bindings(statement);
        return rows;
    }

  private:
    const Db d_;
    PreparedStatements& prepared_;
};

}  // namespace

// What the store's transactions run, each statement prepared the first time its text is run and
// kept for the next: every Append inserts with the same statement after reading the chain's
// newest hash with the same statement, and preparing them is most of an entry's cost. Values
// are always bound, never part of a text, so the texts are few.
struct SqliteStore::Statements {
    PreparedStatements prepared;
};

void SqliteStore::Closer::operator()(sqlite3* db) const {
    sq->close_v2(db);
}

SqliteStore::SqliteStore(std::string path, std::chrono::milliseconds busyTimeout, Creation creation)
    : sq_(LoadSqlite3(loadError_)),
      path_(std::move(path)),
      busyTimeout_(busyTimeout),
      statements_(std::make_unique<Statements>()) {
    // A failure here is tried again, and reported, by the first Append.
    if (creation == Creation::AtOnce) {
        Open(true);
    }
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::Open(bool create, bool* absent) {
    if (db_) {
        return {};
    }
    if (sq_ == nullptr) {
        return loadError_;
    }
    if (!create && NothingAt(path_)) {
        *absent = true;
        return {};
    }
    const Sqlite3& sq = *sq_;
    MakeFoldersFor(path_);
    MakePrivateFile(path_);
    sqlite3* raw = nullptr;
    const int status =
        sq.open_v2(path_.c_str(), &raw,
                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw, Closer{sq_});
    const Db d{sq, db.get(), path_};
    if (status != SQLITE_OK) {
        return Why(d);
    }
    sq.extended_result_codes(db.get(), 1);
    sq.busy_timeout(db.get(), static_cast<int>(busyTimeout_.count()));
    if (std::string why = UseWriteAheadLog(d, busyTimeout_); !why.empty()) {
        return why;
    }
    if (std::string why = Migrate(d); !why.empty()) {
        return why;
    }
    db_ = std::move(db);
    return {};
}

std::string SqliteStore::Append(std::span<const Entry> entries) {
    return InTransaction([&](SqlSession& session) { return InsertChained(session, entries); });
}

std::string SqliteStore::InTransaction(const Work& work) {
    if (std::string why = Open(true); !why.empty()) {
        return why;
    }
    const Db d{*sq_, db_.get(), path_};
    // IMMEDIATE takes the write lock at once: the chain's newest entry is read and extended
    // with no other process writing in between.
    if (std::string why = Execute(d, "BEGIN IMMEDIATE"); !why.empty()) {
        return why;
    }
    std::string why;
    {
        SqliteSession session(d, statements_->prepared);
        why = work(session);
    }
    if (why.empty()) {
        why = Execute(d, "COMMIT");
    }
    if (!why.empty()) {
        Execute(d, "ROLLBACK");
    }
    return why;
}

std::vector<StoredEntry> SqliteStore::List(const Query& query, std::string& error) {
    if (error = Open(true); !error.empty()) {
        return {};
    }
    const Sqlite3& sq = *sq_;
    const Db d{sq, db_.get(), path_};
    Statement select = Prepare(d, SelectStatement("?"), error);
    if (!select) {
        return {};
    }
    BindField(sq, select.get(), 1, query.port.empty() ? Field() : Field(query.port));
    BindField(sq, select.get(), 2, query.since.empty() ? Field() : Field(query.since));
    if (query.id) {
        sq.bind_int64(select.get(), 3, *query.id);
    } else {
        sq.bind_null(select.get(), 3);
    }
    BindField(sq, select.get(), 4, query.workOrder.empty() ? Field() : Field(query.workOrder));
    BindField(sq, select.get(), 5, query.label.empty() ? Field() : Field(query.label));
    return ReadEntries(d, select.get(), error);
}

std::vector<StoredEntry> SqliteStore::Oldest(std::size_t limit, std::string& error) {
    const Db d{*sq_, db_.get(), path_};
    Statement select = Prepare(d, OldestStatement("?"), error);
    if (!select) {
        return {};
    }
    sq_->bind_int64(select.get(), 1, static_cast<sqlite3_int64>(limit));
    return ReadEntries(d, select.get(), error);
}

std::string SqliteStore::Drain(const Deliver& deliver) {
    bool absent = false;
    if (std::string why = Open(false, &absent); !why.empty() || absent) {
        return why;
    }
    const Db d{*sq_, db_.get(), path_};
    // The first batch is one entry: a store that still refuses costs the spool one row read.
    for (std::size_t size = 1;; size = kDrainBatch) {
        if (std::string why = Execute(d, "BEGIN IMMEDIATE"); !why.empty()) {
            return why;
        }
        std::string error;
        const std::vector<StoredEntry> batch = Oldest(size, error);
        if (!error.empty() || batch.empty()) {
            Execute(d, "ROLLBACK");
            return error;
        }
        std::vector<Entry> entries;
        entries.reserve(batch.size());
        for (const StoredEntry& stored : batch) {
            entries.push_back(stored.entry);
        }
        if (std::string why = deliver(entries); !why.empty()) {
            Execute(d, "ROLLBACK");
            return why;
        }
        // Should this fail, the batch is delivered again later: an entry twice in the journal
        // rather than none.
        if (std::string why = Execute(d, "DELETE FROM entries WHERE id <= " +
                                             std::to_string(batch.back().id) + ";COMMIT");
            !why.empty()) {
            Execute(d, "ROLLBACK");
            return why;
        }
    }
}

std::size_t SqliteStore::Count(std::string& error) {
    bool absent = false;
    if (error = Open(false, &absent); !error.empty() || absent) {
        return 0;
    }
    const Db d{*sq_, db_.get(), path_};
    Statement count = Prepare(d, "SELECT count(*) FROM entries", error);
    if (!count || sq_->step(count.get()) != SQLITE_ROW) {
        if (error.empty()) {
            error = Why(d);
        }
        return 0;
    }
    return static_cast<std::size_t>(sq_->column_int64(count.get(), 0));
}

}  // namespace fancfg::journal
