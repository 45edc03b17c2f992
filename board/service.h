// The board's HTTP interface: games in, verified by replaying them; the
// board, entries and scripts out; the page's files at / when asked.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "board/game.h"
#include "board/store.h"

namespace board {

struct ServiceLimits {
  GameLimits game;
  std::size_t max_body = 512 * 1024;  // bytes of a request's body
  int body_seconds = 10;              // for the whole body to arrive
  int read_seconds = 5;               // between two reads of a request
  int per_minute = 30;                // games per address, at most 10 at once
  bool behind_proxy = false;          // the address is the last of X-Forwarded-For
  int connections = 32;               // served at once
};

class Service {
 public:
  Service(Store& store, const ServiceLimits& limits, const std::optional<std::string>& web_dir);
  ~Service();
  // The port bound (the one chosen when `port` is 0); throws if it cannot.
  int bind(const std::string& address, int port);
  // Serves until stop().
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace board
