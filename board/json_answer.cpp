/*
 * Builds the board's JSON bodies: entries as objects, errors as a single "error" field, and fixed
 * English messages for statuses the HTTP layer answers on its own.
 */
#include "board/json_answer.h"

namespace board {

nlohmann::json entry_json(const Entry& e) {
  return {{"place", e.place},   {"id", e.id},     {"name", e.name},
          {"points", e.points}, {"rank", e.rank}, {"date", e.date}};
}

std::string json_text(const nlohmann::json& j) {
  // A message may quote what a client sent, which need not be UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string error_body(const std::string& message) {
  return json_text(nlohmann::json{{"error", message}});
}

std::string status_message(int status) {
  switch (status) {
    case 400:
      return "the request is not one the board understands";
    case 404:
      return "nothing here";
    case 405:
      return "the board does not take that method here";
    case 408:
      return "the request came too slowly";
    case 413:
      return "the request is too large";
    case 414:
      return "the address is too long";
    case 416:
      return "no such range";
    default:
      // Any other status: 5xx reads as a board failure and everything else as a plain refusal; for
      // example 429 gives "the request was refused".
      return status >= 500 ? "the board failed" : "the request was refused";
  }
}

}  // namespace board
