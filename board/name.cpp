/*
 * Maps each fault code of the shared name rule to a 400 Refusal with its own message.
 */
#include "board/name.h"

#include "board/refusal.h"
#include "frontend/player_name.h"

namespace board {

std::string normalise_name(std::string_view utf8) {
  kv::NameFault fault = kv::NameFault::None;
  std::string name = kv::normalise_name(utf8, fault);
  switch (fault) {
    case kv::NameFault::None:
      return name;
    case kv::NameFault::Empty:
      throw Refusal(400, "a game needs a name");
    case kv::NameFault::NotAllowed:
      throw Refusal(400, "a name holds only letters, digits and spaces");
    case kv::NameFault::TooLong:
      // TooLong leaves the switch for the refusal below, which quotes the character limit.
      break;
  }
  throw Refusal(400, "a name holds at most " + std::to_string(kv::kMaxNameChars) + " characters");
}

}  // namespace board
