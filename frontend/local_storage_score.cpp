#include "frontend/local_storage_score.h"

#include "platform/web/web_storage.h"

namespace kv {

// The item holds the text without the newline that ends the desktop's last
// line, as values in the page's storage usually do.
ScoreStore::Load LocalStorageScore::load(std::string& text) {
  const page::Stored got = page::load_item(key_);
  switch (got.status) {
    case page::Stored::Status::Missing:
      return Load::Missing;
    case page::Stored::Status::Failed:
      text = got.text;
      return Load::Failed;
    case page::Stored::Status::Ok:
      break;
  }
  text = got.text + '\n';
  return Load::Ok;
}

std::string LocalStorageScore::save(const std::string& text) {
  std::string value = text;
  if (value.ends_with('\n')) value.pop_back();
  const std::string why = page::save_item(key_, value);
  return why.empty() ? why : name() + " (" + why + ")";
}

}  // namespace kv
