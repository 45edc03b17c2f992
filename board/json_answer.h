// The board's answers as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "board/store.h"

namespace board {

nlohmann::json entry_json(const Entry& e);
std::string json_text(const nlohmann::json& j);
// {"error": message}
std::string error_body(const std::string& message);
// A plain message for a status the library answers on its own.
std::string status_message(int status);

}  // namespace board
