/*
 * Keeps the best score through a ScoreStore. The constructor reads the stored line once to set
 * best_. offer takes the store's hold, reads again, and writes only points above both the stored
 * and the remembered best. A line that cannot be read or fails the number check sets bad_, so it
 * is not replaced later in the run, and each kind of problem is told on err once.
 */
#include "frontend/best_score.h"

#include <charconv>
#include <string_view>

#include "frontend/file_store.h"
#include "platform/atomic_file.h"

namespace kv {

namespace {

constexpr int kMaxPoints = 999'999'999;
constexpr std::size_t kMaxLine = 64;  // a number and a newline; more is not ours

}  // namespace

std::string default_best_score_path() {
  return state_file("best");
}

BestScore::BestScore(std::string path, std::ostream& err)
    // One byte past what a best can take is enough to know it is not one.
    : BestScore(path.empty() ? nullptr : file_store(path, kMaxLine + 1, path), err) {}

BestScore::BestScore(std::unique_ptr<ScoreStore> store, std::ostream& err)
    : store_(std::move(store)), err_(err) {
  if (!store_) return;
  int value = 0;
  if (read(value) == Read::Ok) best_ = value;
}

void BestScore::tell_once(bool& told, const std::string& text) {
  if (told) return;
  told = true;
  err_ << "korvalen: " << text << '\n';
}

BestScore::Read BestScore::read(int& value) {
  std::string line;
  const ScoreStore::Load got = store_->load(line);
  if (got == ScoreStore::Load::Missing) return Read::Missing;
  std::string_view text(line);
  const char* why = nullptr;
  // A Failed load leaves why null, so the message below quotes the store's own reason, which load
  // put in `line`.
  if (got == ScoreStore::Load::Failed)
    why = nullptr;
  else if (text.size() > kMaxLine)
    why = "too long";
  else if (text.empty() || text.back() != '\n')
    why = "not a whole line";
  else {
    text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only the plain form passes: "42\n" is 42. "042\n", "+42\n", " 42\n" and anything past
    // kMaxPoints count as damaged.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kMaxPoints || (text.size() > 1 && text[0] == '0'))
      why = "not a number of points";
  }
  if (got == ScoreStore::Load::Ok && !why) return Read::Ok;
  bad_ = true;
  tell_once(told_bad_, store_->name() + ": " +
                           (why ? std::string("damaged best score (") + why + ")"
                                : "cannot read the best score (" + line + ")") +
                           "; it is left as it is and no best is kept");
  return Read::Bad;
}

bool BestScore::offer(int points) {
  // Zero or negative points never count as a best.
  if (!store_ || bad_ || points <= 0) return false;
  const std::unique_ptr<ScoreStore::Hold> held = store_->hold();
  int kept = 0;
  switch (read(kept)) {
    case Read::Bad:
      return false;
    case Read::Ok:
      // Keeps the larger of the stored and the remembered best, so a best another run wrote since
      // start counts, while a lower stored value does not lower it.
      if (!best_ || kept > *best_) best_ = kept;
      break;
    case Read::Missing:
      break;
  }
  const bool beaten = !best_ || points > *best_;
  if (!beaten) return false;
  // Shown as a new best even when it cannot be kept: the player did beat it.
  if (const std::string where = store_->save(std::to_string(points) + '\n'); !where.empty())
    tell_once(told_unwritable_,
              "cannot keep the best score in " + where + "; playing on without it");
  best_ = points;
  return true;
}

}  // namespace kv
