// The page's lasting storage (localStorage) and its console. Storage may be
// missing or throw on every use (private windows, storage turned off): each
// call says so instead of failing.
#pragma once

#include <string>

namespace kv::page {

struct Stored {
  enum class Status { Missing, Ok, Failed };
  Status status = Status::Missing;
  std::string text;  // the value; on Failed, why
};
Stored load_item(const std::string& key);
// "" once kept, else why not.
std::string save_item(const std::string& key, const std::string& value);

}  // namespace kv::page
