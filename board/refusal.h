// A request the board turns down: the HTTP status and a plain sentence for
// the player, sent back as {"error": "..."}.
#pragma once

#include <stdexcept>
#include <string>

namespace board {

class Refusal : public std::runtime_error {
 public:
  Refusal(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace board
