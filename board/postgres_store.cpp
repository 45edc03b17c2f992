#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <memory>
#include <mutex>
#include <vector>

#include "board/sql_store.h"

namespace board {
namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// SQLSTATE class 53: out of disk, memory or connections.
bool out_of_room(const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return state && std::string_view(state) == "53100";
}

class PostgresStore : public SqlStore {
 public:
  explicit PostgresStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    Conn c = connect();
    // Several boards may start at once; one creates the table, the others wait.
    run(c.get(), "BEGIN", {});
    run(c.get(), "SELECT pg_advisory_xact_lock(29)", {});
    run(c.get(),
        "CREATE TABLE IF NOT EXISTS games (id BIGSERIAL PRIMARY KEY, " + std::string(kColumns) +
            ")",
        {});
    run(c.get(), std::string(kBoardIndex), {});
    run(c.get(), "COMMIT", {});
    give_back(std::move(c));
  }

 protected:
  std::vector<Row> exec(std::string_view sql, const std::vector<std::string>& params) override {
    Conn c = take();
    auto rows = run(c.get(), std::string(sql), params);
    give_back(std::move(c));
    return rows;
  }

 private:
  Conn connect() {
    Conn c(PQconnectdb(conninfo_.c_str()), &PQfinish);
    if (!c || PQstatus(c.get()) != CONNECTION_OK)
      throw StoreError("cannot reach the board's database: " +
                           std::string(c ? PQerrorMessage(c.get()) : "out of memory"),
                       false);
    return c;
  }
  // A connection of the pool, or a new one; a failed one is not given back,
  // so the next statement connects afresh.
  Conn take() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (!idle_.empty()) {
        Conn c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    return connect();
  }
  void give_back(Conn c) {
    if (PQstatus(c.get()) != CONNECTION_OK) return;
    const std::lock_guard<std::mutex> hold(mutex_);
    idle_.push_back(std::move(c));
  }
  static std::vector<Row> run(PGconn* c, const std::string& sql,
                              const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0),
             &PQclear);
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw StoreError("the board's database failed: " + std::string(PQerrorMessage(c)),
                       r && out_of_room(r.get()));
    std::vector<Row> rows(static_cast<std::size_t>(PQntuples(r.get())));
    for (int i = 0; i < PQntuples(r.get()); ++i)
      for (int j = 0; j < PQnfields(r.get()); ++j)
        rows[static_cast<std::size_t>(i)].emplace_back(
            PQgetvalue(r.get(), i, j), static_cast<std::size_t>(PQgetlength(r.get(), i, j)));
    return rows;
  }

  std::string conninfo_;
  std::mutex mutex_;
  std::vector<Conn> idle_;
};

}  // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& conninfo) {
  return std::make_unique<PostgresStore>(conninfo);
}

}  // namespace board
