// korvalen-board's command line: serving, or sending one game with "submit".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/service.h"

namespace board {

struct ServeOptions {
  int port = 8080;
  std::string bind = "127.0.0.1";
  std::string database = "board.db";
  std::optional<std::string> web_dir;
  std::optional<std::string> data_dir;  // the game's pictures and sounds
  ServiceLimits limits;
};

struct SubmitOptions {
  std::string server;
  std::string name;
  std::string file;
};

struct Command {
  enum class Kind { Serve, Submit, Help, Version } kind = Kind::Serve;
  ServeOptions serve;
  SubmitOptions submit;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Command parse_command(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace board
