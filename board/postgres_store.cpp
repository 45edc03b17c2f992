#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "board/sql_store.h"

namespace board {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A connection and the statements already prepared on it.
struct Link {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn{nullptr, &PQfinish};
  std::set<std::string, std::less<>> prepared;
};

// SQLSTATE 53100: the server's disk is full.
bool out_of_room(const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return state && std::string_view(state) == "53100";
}

// Every row of a result as text, or a StoreError.
std::vector<std::vector<std::string>> rows_of(PGconn* c, const Result& r) {
  const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw StoreError("the board's database failed: " + std::string(PQerrorMessage(c)),
                     r && out_of_room(r.get()));
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(PQntuples(r.get())));
  for (int i = 0; i < PQntuples(r.get()); ++i)
    for (int j = 0; j < PQnfields(r.get()); ++j)
      rows[static_cast<std::size_t>(i)].emplace_back(
          PQgetvalue(r.get(), i, j), static_cast<std::size_t>(PQgetlength(r.get(), i, j)));
  return rows;
}

class PostgresStore : public SqlStore {
 public:
  explicit PostgresStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    Link l = connect();
    PGconn* c = l.conn.get();
    // Several boards may start at once; one creates the table, the others wait.
    const std::string setup[] = {"BEGIN", "SELECT pg_advisory_xact_lock(29)",
                                 "CREATE TABLE IF NOT EXISTS games (id BIGSERIAL PRIMARY KEY, " +
                                     std::string(kColumns) + ")",
                                 std::string(kBoardIndex), "COMMIT"};
    for (const std::string& sql : setup) rows_of(c, Result(PQexec(c, sql.c_str()), &PQclear));
    give_back(std::move(l));
  }

 protected:
  // Each query is prepared once on each connection, then only executed.
  std::vector<Row> exec(std::string_view sql, const std::vector<std::string>& params) override {
    Link l = take();
    PGconn* c = l.conn.get();
    const std::string name = statement_name(sql);
    if (!l.prepared.contains(name)) {
      rows_of(c, Result(PQprepare(c, name.c_str(), std::string(sql).c_str(),
                                  static_cast<int>(params.size()), nullptr),
                        &PQclear));
      l.prepared.insert(name);
    }
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    auto rows = rows_of(c, Result(PQexecPrepared(c, name.c_str(), static_cast<int>(values.size()),
                                                 values.data(), nullptr, nullptr, 0),
                                  &PQclear));
    give_back(std::move(l));
    return rows;
  }

 private:
  Link connect() {
    Link l;
    l.conn.reset(PQconnectdb(conninfo_.c_str()));
    if (!l.conn || PQstatus(l.conn.get()) != CONNECTION_OK)
      throw StoreError("cannot reach the board's database: " +
                           std::string(l.conn ? PQerrorMessage(l.conn.get()) : "out of memory"),
                       false);
    return l;
  }
  // A connection of the pool, or a new one. One that failed is not given
  // back (an exception passes give_back by), so the next query connects afresh.
  Link take() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (!idle_.empty()) {
        Link l = std::move(idle_.back());
        idle_.pop_back();
        return l;
      }
    }
    return connect();
  }
  void give_back(Link l) {
    if (PQstatus(l.conn.get()) != CONNECTION_OK) return;
    const std::lock_guard<std::mutex> hold(mutex_);
    idle_.push_back(std::move(l));
  }
  std::string statement_name(std::string_view sql) {
    const std::lock_guard<std::mutex> hold(mutex_);
    auto it = names_.find(sql);
    if (it == names_.end())
      it = names_.emplace(std::string(sql), "board_" + std::to_string(names_.size())).first;
    return it->second;
  }

  std::string conninfo_;
  std::mutex mutex_;
  std::vector<Link> idle_;
  std::map<std::string, std::string, std::less<>> names_;  // statement names by query
};

}  // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& conninfo) {
  return std::make_unique<PostgresStore>(conninfo);
}

}  // namespace board
