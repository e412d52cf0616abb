#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/RowTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace truco::server {

// One connection to the store's file with its prepared statements; used by one thread at a
// time. Its rows are the table of tree rows.
class SqliteConnection final : public RowTable {
  public:
    SqliteConnection(const std::filesystem::path& file, const std::string& synchronous);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(const char* sql);
    // The writer's transaction and the savepoint of each batch in it, prepared once.
    void BeginWrite();
    void EndWrite();
    void MarkBatch();
    void KeepBatch();
    void UndoBatch();

    std::optional<std::string> Get(const std::string& key) override;
    void Scan(const std::string& from, const std::string& to, const Visit& visit) override;
    void Put(const std::string& key, const std::string& value) override;
    void Erase(const std::string& key) override;
    void EraseRange(const std::string& from, const std::string& to) override;

  private:
    sqlite3_stmt* Prepare(const char* sql);
    void Check(int code, const char* what) const;
    void Bind(sqlite3_stmt* statement, int index, const std::string& bytes);
    void RunToEnd(sqlite3_stmt* statement, const char* what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* scan_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseRange_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* beginWrite_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;
};

}  // namespace truco::server
