// Load on a running korvalen-board over loopback, bounded in count and time:
//   games  SERVER SCRIPT FIRST COUNT RATE SECONDS  COUNT distinct copies of a
//          survivor's game from the FIRSTth on (an ignored key after its end
//          makes each new), RATE a second (0: as fast as two clients go);
//          prints games, games/s, p50 and p99 in ms, and the games refused
//   reads  SERVER SECONDS                    the board's top ten, two clients
//          as fast as they go; prints reads/s
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClients = 2;

std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int games(const std::string& server, const std::string& script, int first, int count, double rate,
          double seconds) {
  std::string base = slurp(script);
  if (!base.empty() && base.back() != '\n') base += '\n';
  const auto start = Clock::now();
  const auto stop = start + std::chrono::duration<double>(seconds);
  std::atomic<int> next{0}, failed{0};
  std::mutex m;
  std::vector<double> latencies;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&] {
      httplib::Client client(server);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      for (int i; (i = next++) < count;) {
        // Paced: game i is due at i / rate, whichever client sends it.
        const auto due = start + std::chrono::duration<double>(rate > 0 ? i / rate : 0);
        if (due > stop) break;
        std::this_thread::sleep_until(due);
        const std::string body = nlohmann::json{
            {"name", "Bench"},
            {"script",
             base + std::to_string(600000 + first + i) +
                 " key 124\n"}}.dump();
        const auto t0 = Clock::now();
        const auto res = client.Post("/api/games", body, "application/json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!res || res->status != 201) ++failed;
        const std::lock_guard<std::mutex> hold(m);
        latencies.push_back(ms);
      }
    });
  for (auto& t : clients) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%zu %.1f %.1f %.1f %d\n", latencies.size(),
              static_cast<double>(latencies.size()) / took, percentile(latencies, 0.5),
              percentile(latencies, 0.99), failed.load());
  return failed ? 1 : 0;
}

int reads(const std::string& server, double seconds) {
  const auto stop = Clock::now() + std::chrono::duration<double>(seconds);
  std::atomic<long> done{0}, failed{0};
  std::vector<std::thread> clients;
  const auto start = Clock::now();
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&] {
      httplib::Client client(server);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      while (Clock::now() < stop) {
        const auto res = client.Get("/api/board?limit=10");
        if (!res || res->status != 200) ++failed;
        ++done;
      }
    });
  for (auto& t : clients) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%ld %.0f %ld\n", done.load(), static_cast<double>(done) / took, failed.load());
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 7 && a[0] == "games")
    return games(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]), std::stod(a[5]), std::stod(a[6]));
  if (a.size() == 3 && a[0] == "reads") return reads(a[1], std::stod(a[2]));
  std::cerr << "usage: korvalen-bench-board games SERVER SCRIPT FIRST COUNT RATE SECONDS\n"
               "       korvalen-bench-board reads SERVER SECONDS\n";
  return 2;
}
