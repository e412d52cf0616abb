/*
 * Opens one SQLite file, prepares a fixed set of statements once and runs the tree's rows through
 * them as byte strings. A row operation binds its parameters, steps its statement and resets it,
 * which leaves the statement ready for the next call. Failures come out as std::runtime_error with
 * SQLite's own message. The transaction calls must nest: BeginWrite, then MarkBatch followed by
 * KeepBatch or UndoBatch for each batch, then EndWrite.
 */
#include "store/SqliteConnection.h"

#include <sqlite3.h>

#include <stdexcept>

namespace truco::server {
namespace {

// Resets a statement however the step ends, so it never holds a read snapshot open.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Copies the blob, because SQLite's pointer is good only until the next step or reset. A
// zero-length blob comes back as a null pointer and becomes an empty string.
std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file,
                                   const std::string& synchronous) {
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep two threads
    // from using it at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite may hand back a handle even when opening fails; the message is copied out of it
        // before it is closed. Closing null does nothing.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the store " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    Execute("PRAGMA journal_mode=WAL");
    // Any word other than "normal" selects FULL, the more durable setting.
    Execute(synchronous == "normal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    // The table has to exist before the statements below are prepared, since preparing looks its
    // name up.
    Execute(
        "CREATE TABLE IF NOT EXISTS tree_rows (key BLOB PRIMARY KEY, value BLOB NOT NULL) "
        "WITHOUT ROWID");
    get_ = Prepare("SELECT value FROM tree_rows WHERE key = ?1");
    // The range is half open: a row at ?1 is included, one at ?2 is not. Blobs compare byte by
    // byte, so the order is that of the raw key bytes.
    scan_ = Prepare("SELECT key, value FROM tree_rows WHERE key >= ?1 AND key < ?2 ORDER BY key");
    put_ = Prepare("INSERT OR REPLACE INTO tree_rows (key, value) VALUES (?1, ?2)");
    erase_ = Prepare("DELETE FROM tree_rows WHERE key = ?1");
    eraseRange_ = Prepare("DELETE FROM tree_rows WHERE key >= ?1 AND key < ?2");
    commit_ = Prepare("COMMIT");
    // IMMEDIATE takes the write lock at the start, so a busy file fails here and not halfway
    // through the batches.
    beginWrite_ = Prepare("BEGIN IMMEDIATE");
    savepoint_ = Prepare("SAVEPOINT batch");
    release_ = Prepare("RELEASE batch");
    rollbackTo_ = Prepare("ROLLBACK TO batch");
}

void SqliteConnection::BeginWrite() {
    RunToEnd(beginWrite_, "begin");
}

void SqliteConnection::EndWrite() {
    RunToEnd(commit_, "commit");
}

void SqliteConnection::MarkBatch() {
    RunToEnd(savepoint_, "savepoint");
}

void SqliteConnection::KeepBatch() {
    RunToEnd(release_, "release");
}

void SqliteConnection::UndoBatch() {
    // ROLLBACK TO undoes the changes but leaves the savepoint standing, so the release must follow
    // or savepoints would pile up.
    RunToEnd(rollbackTo_, "rollback");
    RunToEnd(release_, "release");
}

SqliteConnection::~SqliteConnection() {
    for (auto* statement : {get_, scan_, put_, erase_, eraseRange_, commit_, beginWrite_,
                            savepoint_, release_, rollbackTo_}) {
        // Statements go first, because sqlite3_close refuses a connection that still has some.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

void SqliteConnection::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
}

sqlite3_stmt* SqliteConnection::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), sql);
    return statement;
}

void SqliteConnection::Check(int code, const char* what) const {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
    }
}

void SqliteConnection::Bind(sqlite3_stmt* statement, int index, const std::string& bytes) {
    // TRANSIENT makes SQLite take its own copy, so the string may go away before the step.
    Check(sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT),
          "bind");
}

void SqliteConnection::RunToEnd(sqlite3_stmt* statement, const char* what) {
    ResetOnExit reset{statement};
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) {
        code = sqlite3_step(statement);
    }
    Check(code, what);
}

std::optional<std::string> SqliteConnection::Get(const std::string& key) {
    ResetOnExit reset{get_};
    Bind(get_, 1, key);
    const int code = sqlite3_step(get_);
    Check(code, "read");
    if (code != SQLITE_ROW) {
        return std::nullopt;
    }
    return ColumnBytes(get_, 0);
}

void SqliteConnection::Scan(const std::string& from, const std::string& to, const Visit& visit) {
    // The statement stays in use while visit runs, so visit must not call Scan on this connection:
    // the inner call would reset the outer one. A false from visit ends the scan early.
    ResetOnExit reset{scan_};
    Bind(scan_, 1, from);
    Bind(scan_, 2, to);
    while (true) {
        const int code = sqlite3_step(scan_);
        Check(code, "scan");
        if (code != SQLITE_ROW || !visit(ColumnBytes(scan_, 0), ColumnBytes(scan_, 1))) {
            return;
        }
    }
}

void SqliteConnection::Put(const std::string& key, const std::string& value) {
    Bind(put_, 1, key);
    Bind(put_, 2, value);
    RunToEnd(put_, "write");
}

void SqliteConnection::Erase(const std::string& key) {
    Bind(erase_, 1, key);
    RunToEnd(erase_, "remove");
}

void SqliteConnection::EraseRange(const std::string& from, const std::string& to) {
    Bind(eraseRange_, 1, from);
    Bind(eraseRange_, 2, to);
    RunToEnd(eraseRange_, "remove");
}

}  // namespace truco::server
