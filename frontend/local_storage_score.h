// The best score in a browser: one item of the page's localStorage, holding
// the number alone; the ten best are another item, holding the table's text.
// Whatever else another page of the same site left there is not ours and is
// left alone.
#pragma once

#include <string>
#include <utility>

#include "frontend/best_score.h"

namespace kv {

class LocalStorageScore : public ScoreStore {
 public:
  static constexpr const char* kKey = "korvalen.best";
  static constexpr const char* kTableKey = "korvalen.table";
  explicit LocalStorageScore(std::string key = kKey) : key_(std::move(key)) {}
  Load load(std::string& text) override;
  std::string save(const std::string& text) override;
  std::string name() const override { return "localStorage '" + key_ + "'"; }

 private:
  std::string key_;
};

}  // namespace kv
