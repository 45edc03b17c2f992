/*
 * Keeps the board in one SQLite file opened read-write and created when missing. Setup turns on
 * the write-ahead log and full sync, then creates the table and index. Each query then goes
 * through exec, which prepares each distinct SQL text once, caches the statement, and runs it
 * under one mutex, since the connection and the cached statements are shared by every caller.
 */
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

#include "board/sql_store.h"

namespace board {
namespace {

class SqliteStore : public SqlStore {
 public:
  explicit SqliteStore(const std::string& file) {
    try {
      set_up(file);
    } catch (...) {
      // db_ may be set even when opening fails, so it is closed here; closing a null handle does
      // nothing.
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStore() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

 protected:
  std::vector<Row> exec(std::string_view sql, const std::vector<std::string>& params) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    sqlite3_stmt* stmt = prepared(sql);
    for (std::size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(),
                        static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      Row& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = sqlite3_column_text(stmt, c);
        // A NULL column reads as empty text, its byte count then being 0.
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
      }
    }
    // Reset and clearing bindings happen before any error is thrown, so the cached statement is
    // ready for the next call either way.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) fail("the board's database failed");
    return rows;
  }

 private:
  void set_up(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      fail("cannot open " + file);
    // Several board processes may share the file; a writer waits its turn.
    sqlite3_busy_timeout(db_, 5000);
    // An acknowledged entry must outlive a kill or a power cut.
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=FULL");
    run("CREATE TABLE IF NOT EXISTS games (id INTEGER PRIMARY KEY AUTOINCREMENT, " +
        std::string(kColumns) + ")");
    run(std::string(kBoardIndex));
  }
  sqlite3_stmt* prepared(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK)
      fail("the board's database refused a query");
    // Keyed by the full SQL text; SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be
    // kept and reused.
    return statements_.emplace(std::string(sql), stmt).first->second;
  }
  void run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      fail("cannot set up the board's database");
  }
  [[noreturn]] void fail(const std::string& what) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    // Extended codes keep the primary code in the low byte, so every SQLITE_FULL variant marks the
    // error as out of room.
    const bool full = (code & 0xFF) == SQLITE_FULL;
    throw StoreError(what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"), full);
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& file) {
  return std::make_unique<SqliteStore>(file);
}

}  // namespace board
