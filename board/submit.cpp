/*
 * Reads a game script from a file, posts it with the player's name as JSON to the board's
 * /api/games, and turns the outcome into an exit code.
 */
#include "board/submit.h"

#include <httplib.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/json_answer.h"

namespace board {

int submit(const SubmitOptions& opt) {
  std::ifstream in(opt.file, std::ios::binary);
  std::ostringstream script;
  // Binary mode keeps the file's bytes unchanged; an empty file also fails here, as copying no
  // characters sets failbit.
  if (!in || !(script << in.rdbuf())) {
    std::cerr << "korvalen-board: cannot read " << opt.file << '\n';
    return 2;
  }
  httplib::Client client(opt.server);
  if (!client.is_valid()) {
    std::cerr << "korvalen-board: not a server address: " << opt.server << '\n';
    return 2;
  }
  client.set_read_timeout(30);
  const std::string body = json_text({{"name", opt.name}, {"script", script.str()}});
  const auto res = client.Post("/api/games", body, "application/json");
  if (!res) {
    std::cerr << "korvalen-board: cannot reach " << opt.server << ": "
              << httplib::to_string(res.error()) << '\n';
    return 2;
  }
  // 200 means the script was already on the board and 201 a new entry; both count as success.
  const bool ok = res->status == 200 || res->status == 201;
  (ok ? std::cout : std::cerr) << res->body << '\n';
  return ok ? 0 : 1;
}

}  // namespace board
