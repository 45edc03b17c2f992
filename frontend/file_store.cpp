/*
 * Adapts the small-file helpers to ScoreStore. Loads map the read results onto Missing, Ok or
 * Failed. Saves replace the file whole after clearing leftover temporaries. Each hold is a
 * FileLock on lock_of, which may be a different path from the file that is read.
 */
#include "frontend/file_store.h"

#include "platform/atomic_file.h"

namespace kv {

namespace {

class FileStore : public ScoreStore {
 public:
  FileStore(std::string path, std::size_t limit, std::string lock_of)
      : path_(std::move(path)), limit_(limit), lock_of_(std::move(lock_of)) {}
  Load load(std::string& text) override {
    switch (read_small_file(path_, limit_, text)) {
      case FileRead::Missing:
        return Load::Missing;
      case FileRead::Ok:
        return Load::Ok;
      // A path that is not a file is Failed, not Missing, so BestScore reports it and does not
      // write over it.
      case FileRead::NotAFile:
      case FileRead::Failed:
        break;
    }
    return Load::Failed;
  }
  std::string save(const std::string& text) override {
    // Under the hold no other writer is midway, so any new file beside this
    // one is one a killed game left.
    remove_stale_temporaries(path_);
    return replace_file(path_, text);
  }
  std::string name() const override { return path_; }
  std::unique_ptr<Hold> hold() override {
    struct Locked : Hold {
      explicit Locked(const std::string& path) : lock(path) {}
      FileLock lock;
    };
    return std::make_unique<Locked>(lock_of_);
  }

 private:
  std::string path_;
  std::size_t limit_;
  std::string lock_of_;
};

}  // namespace

std::unique_ptr<ScoreStore> file_store(std::string path, std::size_t limit, std::string lock_of) {
  return std::make_unique<FileStore>(std::move(path), limit, std::move(lock_of));
}

}  // namespace kv
