// The best score in a browser: one item of the page's localStorage, holding
// the number alone. Whatever else another page of the same site left there
// is not ours and is left alone.
#pragma once

#include <string>

#include "frontend/best_score.h"

namespace kv {

class LocalStorageScore : public ScoreStore {
 public:
  static constexpr const char* kKey = "korvalen.best";
  Load load(std::string& text) override;
  std::string save(const std::string& text) override;
  std::string name() const override { return std::string("localStorage '") + kKey + "'"; }
};

}  // namespace kv
