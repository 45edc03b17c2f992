#include "frontend/best_score.h"

#include <charconv>
#include <string_view>

#include "platform/atomic_file.h"

namespace kv {

namespace {

constexpr int kMaxPoints = 999'999'999;
constexpr std::size_t kMaxLine = 64;  // a number and a newline; more is not ours

// The desktop's place: one small file, replaced atomically.
class FileStore : public ScoreStore {
 public:
  explicit FileStore(std::string path) : path_(std::move(path)) {}
  Load load(std::string& text) override {
    // One byte past what a best can take is enough to know it is not one.
    switch (read_small_file(path_, kMaxLine + 1, text)) {
      case FileRead::Missing:
        return Load::Missing;
      case FileRead::Ok:
        return Load::Ok;
      case FileRead::NotAFile:
      case FileRead::Failed:
        break;
    }
    return Load::Failed;
  }
  std::string save(const std::string& text) override {
    // Under the hold no other writer is midway, so any new file beside the
    // best is one a killed game left.
    remove_stale_temporaries(path_);
    return replace_file(path_, text);
  }
  std::string name() const override { return path_; }
  std::unique_ptr<Hold> hold() override {
    struct Locked : Hold {
      explicit Locked(const std::string& path) : lock(path) {}
      FileLock lock;
    };
    return std::make_unique<Locked>(path_);
  }

 private:
  std::string path_;
};

}  // namespace

std::string default_best_score_path() {
  return state_file("best");
}

BestScore::BestScore(std::string path, std::ostream& err)
    : BestScore(path.empty() ? nullptr : std::make_unique<FileStore>(std::move(path)), err) {}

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
  if (got == ScoreStore::Load::Failed)
    why = nullptr;
  else if (text.size() > kMaxLine)
    why = "too long";
  else if (text.empty() || text.back() != '\n')
    why = "not a whole line";
  else {
    text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
  if (!store_ || bad_ || points <= 0) return false;
  const std::unique_ptr<ScoreStore::Hold> held = store_->hold();
  int kept = 0;
  switch (read(kept)) {
    case Read::Bad:
      return false;
    case Read::Ok:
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
