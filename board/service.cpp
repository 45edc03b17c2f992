/*
 * Serves the board over HTTP with cpp-httplib: a posted game is rate-limited per address, read
 * within size and time bounds, parsed, replayed for its points and rank, and stored; the board,
 * one entry or one script are read back from the Store. Each board route runs inside answer, which
 * turns a Refusal or StoreError into a JSON error body, and the library's own errors and other
 * exceptions get the same {"error": ...} form. Impl owns the limits, the rate limiter, the board
 * cache, a semaphore bounding concurrent replays, and the server. Routes are set up in the
 * constructor, and bind must succeed before run.
 */
#include "board/service.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <semaphore>
#include <thread>
#include <vector>

#include "board/board_cache.h"
#include "board/json_answer.h"
#include "board/name.h"
#include "board/rate_limit.h"
#include "board/refusal.h"
#include "platform/sha256.h"

namespace board {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(json_text(body), "application/json");
}

// Runs a handler, turning what it refuses or fails at into a JSON answer.
template <class F>
void answer(httplib::Response& res, F&& handler) {
  try {
    handler();
  } catch (const Refusal& r) {
    res.status = r.status();
    res.set_content(error_body(r.what()), "application/json");
  } catch (const StoreError& e) {
    // 507 when the database is out of room, 503 for any other store failure, each with a fixed
    // sentence instead of the database's own message.
    res.status = e.full() ? 507 : 503;
    res.set_content(error_body(e.full() ? "the board's storage is full; the game was not recorded"
                                        : "the board's storage is unavailable; try again later"),
                    "application/json");
  }
}

std::int64_t id_of(const httplib::Request& req) {
  const std::string digits = req.matches[1];
  // More than 18 digits could overflow stoll, so such ids are refused as unknown before it can
  // throw out_of_range; the route's pattern already ensures digits only.
  if (digits.size() > 18) throw Refusal(404, "no game with that id");
  return std::stoll(digits);
}

int limit_of(const httplib::Request& req) {
  if (!req.has_param("limit")) return 10;
  const std::string v = req.get_param_value("limit");
  // The length check comes first, so stoi only ever sees at most three digits; "007" passes as 7.
  if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(v) < 1 || std::stoi(v) > 100)
    throw Refusal(400, "limit is a whole number from 1 to 100");
  return std::stoi(v);
}

std::string string_field(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string())
    throw Refusal(400, std::string("the request needs \"") + key + "\" as a string");
  return it->get<std::string>();
}

}  // namespace

struct Service::Impl {
  Impl(Store& s, const ServiceLimits& l)
      : store(s),
        limits(l),
        rate(l.per_minute, std::min(10, l.per_minute)),
        replays(static_cast<std::ptrdiff_t>(std::max(1u, std::thread::hardware_concurrency()))) {}

  std::string address_of(const httplib::Request& req) const {
    if (limits.behind_proxy && req.has_header("X-Forwarded-For")) {
      const std::string chain = req.get_header_value("X-Forwarded-For");
      const auto comma = chain.rfind(',');
      const std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
      const auto start = last.find_first_not_of(' ');
      if (start != std::string::npos) return last.substr(start);
    }
    return req.remote_addr;
  }

  // The body, as long as it comes whole, in bounds and in time.
  std::string read_body(const httplib::ContentReader& read) const {
    std::string body;
    const auto deadline = Clock::now() + std::chrono::seconds(limits.body_seconds);
    bool late = false, large = false;
    // Returning false stops the reader and makes whole false, so the two flags decide which
    // refusal follows.
    const bool whole = read([&](const char* data, std::size_t n) {
      late = Clock::now() > deadline;
      large = body.size() + n > limits.max_body;
      if (late || large) return false;
      body.append(data, n);
      return true;
    });
    if (late) throw Refusal(408, "the game came too slowly");
    // A read that ended short for any other reason gets the same 413 answer.
    if (large || !whole)
      throw Refusal(413, "a request holds at most " + std::to_string(limits.max_body) + " bytes");
    return body;
  }

  void submit(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader& read) {
    // The rate check comes before the body is read, so a refused address costs no reading, parsing
    // or replay.
    if (const int wait = rate.wait_seconds(address_of(req))) {
      res.set_header("Retry-After", std::to_string(wait));
      throw Refusal(
          429, "too many games from your address; try again in " + std::to_string(wait) + " s");
    }
    // With exceptions off, bad JSON parses to a discarded value, which the is_object check below
    // rejects.
    const json body = json::parse(read_body(read), nullptr, false);
    if (!body.is_object()) throw Refusal(400, "the request is not a JSON object");
    if (body.contains("version") && !body["version"].is_string())
      throw Refusal(400, "\"version\" is a string");
    NewGame game;
    game.name = normalise_name(string_field(body, "name"));
    const demo::Script script = read_game(string_field(body, "script"), limits.game);
    game.script = canonical_script(script);
    // The digest is taken over the canonical script, the same text the store keeps, and the store
    // keeps one entry per digest.
    game.digest = kv::sha256_hex({game.script.begin(), game.script.end()});
    // Only what the replay gives is kept; points a client claims are not read.
    Outcome outcome;
    {
      // The semaphore allows as many replays at once as hardware threads (at least one); Release
      // gives the slot back even when replay throws.
      replays.acquire();
      struct Release {
        std::counting_semaphore<>& s;
        ~Release() { s.release(); }
      } release{replays};
      outcome = replay(script, limits.game);
    }
    game.points = outcome.points;
    game.rank = outcome.rank;
    bool added = false;
    const Entry e = store.add(game, added);
    // Only a new entry clears the cached board; a duplicate leaves it as it was.
    if (added) board_cache.clear();
    // 201 for a new entry, 200 when the script was already there; either way the stored entry is
    // sent, with the name it was first recorded under.
    send_json(res, added ? 201 : 200, entry_json(e));
  }

  void serve_routes(const std::optional<std::string>& web_dir) {
    // Each task queue is a pool of limits.connections threads, which bounds how many requests are
    // served at once.
    server.new_task_queue = [n = limits.connections] {
      return new httplib::ThreadPool(static_cast<std::size_t>(n));
    };
    server.set_read_timeout(limits.read_seconds);
    server.set_write_timeout(limits.read_seconds);
    server.set_keep_alive_timeout(limits.read_seconds);
    server.set_keep_alive_max_count(1000);
    // Answers are small and whole; waiting to fill a segment only adds delay.
    server.set_tcp_nodelay(true);
    // read_body enforces the same bound with the board's own message.
    server.set_payload_max_length(limits.max_body);
    // What the library answers on its own (an unknown path, a request too
    // large) gets a message in the same form as the board's own refusals.
    server.set_error_handler(
        httplib::Server::Handler([](const httplib::Request&, httplib::Response& res) {
          // Only a response without a body gets the generic message; a refusal's own text is kept.
          if (res.body.empty())
            res.set_content(error_body(status_message(res.status)), "application/json");
        }));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
          // Any exception other than Refusal or StoreError passes through answer and ends here as
          // a plain 500.
          send_json(res, 500, json{{"error", "the board failed"}});
        });
    server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
      send_json(res, 200, json{{"status", "ok"}});
    });
    server.Post("/api/games", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& read) {
      answer(res, [&] { submit(req, res, read); });
    });
    server.Get("/api/board", [this](const httplib::Request& req, httplib::Response& res) {
      answer(res, [&] {
        const int limit = limit_of(req);
        // The lambda builds the board's JSON text from the store; board_cache decides whether it
        // runs or earlier text is reused for this limit.
        res.set_content(board_cache.get(limit,
                                        [&] {
                                          json entries = json::array();
                                          for (const Entry& e : store.top(limit))
                                            entries.push_back(entry_json(e));
                                          return json_text(json{{"entries", entries}});
                                        }),
                        "application/json");
      });
    });
    // id_of reads matches[1], the digit group of this pattern and of the script route's.
    server.Get(R"(/api/games/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      answer(res, [&] {
        const auto e = store.find(id_of(req));
        if (!e) throw Refusal(404, "no game with that id");
        send_json(res, 200, entry_json(*e));
      });
    });
    server.Get(R"(/api/games/(\d+)/script)",
               [this](const httplib::Request& req, httplib::Response& res) {
                 answer(res, [&] {
                   const auto s = store.script(id_of(req));
                   if (!s) throw Refusal(404, "no game with that id");
                   res.set_content(*s, "text/plain; charset=utf-8");
                 });
               });
    // A web folder that cannot be mounted makes the constructor throw, so a Service never starts
    // without the page it was asked to serve.
    if (web_dir && !server.set_mount_point("/", std::filesystem::absolute(*web_dir).string()))
      throw std::runtime_error("cannot serve the page from " + *web_dir + ": not a folder");
  }

  Store& store;
  ServiceLimits limits;
  RateLimit rate;
  BoardCache board_cache{std::chrono::seconds(1)};
  std::counting_semaphore<> replays;
  httplib::Server server;
};

Service::Service(Store& store, const ServiceLimits& limits,
                 const std::optional<std::string>& web_dir)
    : impl_(std::make_unique<Impl>(store, limits)) {
  impl_->serve_routes(web_dir);
}

Service::~Service() = default;

int Service::bind(const std::string& address, int port) {
  // Port 0 lets the system choose and returns that port; bind_to_port's bool is mapped to the port
  // or -1, so both cases share the check below.
  const int bound = port == 0 ? impl_->server.bind_to_any_port(address)
                              : (impl_->server.bind_to_port(address, port) ? port : -1);
  if (bound <= 0)
    throw std::runtime_error("cannot listen on " + address + " port " + std::to_string(port));
  return bound;
}

void Service::run() {
  // Blocks the calling thread until stop() is called from another.
  impl_->server.listen_after_bind();
}

void Service::stop() {
  impl_->server.stop();
}

}  // namespace board
