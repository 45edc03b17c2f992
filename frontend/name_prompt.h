// The name a player types on the results screen: only what a name may hold
// (frontend/score_table.h), at most kMaxNameChars, one space between words.
#pragma once

#include <string>

namespace kv {

class NamePrompt {
 public:
  // Starts with `offered` (UTF-8), which the player may keep or change.
  explicit NamePrompt(const std::string& offered);

  // A character typed; false when a name cannot take it there.
  bool type(char32_t cp);
  // Backspace: the last character goes.
  void erase();
  const std::string& text() const { return text_; }  // UTF-8
  int chars() const { return chars_; }

 private:
  std::string text_;
  int chars_ = 0;
};

}  // namespace kv
