#include "frontend/name_prompt.h"

#include "frontend/score_table.h"

namespace kv {

NamePrompt::NamePrompt(const std::string& offered) {
  for (const unsigned char c : name_to_cp1252(normalised_name(offered))) type(c);
}

bool NamePrompt::type(char32_t cp) {
  if (!name_char_allowed(cp) || chars_ == kMaxNameChars) return false;
  // A name neither starts with a space nor holds two together, as the
  // board keeps it.
  if (cp == ' ' && (text_.empty() || text_.back() == ' ')) return false;
  if (cp < 0x80) {
    text_ += static_cast<char>(cp);
  } else {
    text_ += static_cast<char>(0xC0 | (cp >> 6));
    text_ += static_cast<char>(0x80 | (cp & 0x3F));
  }
  ++chars_;
  return true;
}

void NamePrompt::erase() {
  if (text_.empty()) return;
  // A continuation byte belongs to the character before it.
  while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80)
    text_.pop_back();
  if (!text_.empty()) text_.pop_back();
  --chars_;
}

}  // namespace kv
