/*
 * Checks a simulator run's command line before any game starts. answer_asked scans the words for a
 * help or version flag. check_outputs passes each snapshot file and the record file to
 * check_output, which wants the right extension, a name that is not a folder, and an existing
 * folder that can be written. check_script_source stats the script path, or standard input, and
 * accepts only sources that can be read to an end. Each failure throws demo::UsageError naming the
 * option or source with a printable form of the path.
 */
#include "tools/sim/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "demo/replay_options.h"
#include "platform/open_flags.h"
#include "platform/printable.h"

namespace sim {

using kv::printable;

namespace {

bool has_extension(const std::string& path, const char* ext) {
  std::string e = std::filesystem::path(path).extension().string();
  // Lowercased first, so "shot.PNG" gives ".png" and matches; callers pass lowercase extensions.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e == ext;
}

bool can_write_in(const std::string& folder) {
#ifdef _WIN32
  // Windows' runtime knows no search permission on folders.
  return ::access(folder.c_str(), W_OK) == 0;
#else
  // Creating a file in a folder needs both write and search permission on it.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

bool is_sock(mode_t mode) {
#ifdef S_ISSOCK
  return S_ISSOCK(mode);
#else
  // Windows has no sockets in its file system.
  (void)mode;
  return false;
#endif
}

void check_output(const std::string& option, const std::string& path, const char* ext) {
  const std::string named = option + " " + printable(path) + ": ";
  if (!has_extension(path, ext))
    throw demo::UsageError(named + "the file name must end in " + ext + ", the format written");
  namespace fs = std::filesystem;
  // The error code absorbs failures, so a path that cannot be examined counts as not a folder.
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw demo::UsageError(named + "is a folder");
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "run.gif" has an empty parent, so the current folder is checked instead.
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  if (!fs::is_directory(folder, ec))
    throw demo::UsageError(named + "the folder " + printable(folder.string()) + " does not exist");
  if (!can_write_in(folder.string()))
    throw demo::UsageError(named + "the folder " + printable(folder.string()) +
                           " cannot be written");
}

bool is_dev_null(const struct stat& st) {
  struct stat null {};
  // Matches by device number against /dev/null's, so another path to the same device also passes;
  // if /dev/null cannot be statted, nothing matches.
  return ::stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a device";
  if (S_ISBLK(mode)) return "a disk";
  return "not a file";
}

}  // namespace

std::string help_text() {
  return "usage: korvalen-sim [--script FILE] [--until MS] [--trace] "
         "[--snapshot MS:FILE.png]... [--record FILE.gif]\n"
         "Plays the game headless on a virtual clock, driven by a script of timed\n"
         "input (standard input without --script), and prints what happens as\n"
         "JSON Lines.\n\n"
         "  -h, --help             show this help and exit\n"
         "  -V, --version          show the version and exit\n"
         "      --script FILE      read the script from FILE\n"
         "      --until MS         stop at MS milliseconds (default: an hour)\n"
         "      --trace            print the game's state every second\n"
         "      --snapshot MS:FILE.png\n"
         "                         write the window shown at MS to FILE.png\n"
         "      --record FILE.gif  write the whole run to FILE.gif\n";
}

Answer answer_asked(const std::vector<std::string>& args, std::size_t& at) {
  // On return, at holds the index of the first help or version word, or args.size() when there is
  // none.
  for (at = 0; at < args.size(); ++at) {
    const std::string& a = args[at];
    if (a == "--help" || a == "-h") return Answer::Help;
    if (a == "--version" || a == "-V") return Answer::Version;
  }
  return Answer::None;
}

void check_outputs(const demo::ReplayOptions& o) {
  for (const auto& [ms, files] : o.snapshots)
    for (const std::string& f : files) check_output("--snapshot", f, ".png");
  if (o.record) check_output("--record", *o.record, ".gif");
}

void check_script_source(const std::optional<std::string>& path) {
  struct stat st {};
  const std::string name = path ? printable(*path) : "standard input";
  // If the source cannot be statted, this returns without throwing, so a missing file is not
  // reported here.
  if (path ? ::stat(path->c_str(), &st) != 0 : ::fstat(STDIN_FILENO, &st) != 0) return;
  // Only standard input is tested as a terminal here; a named character device is tested by
  // opening it below.
  const bool terminal = !path && ::isatty(STDIN_FILENO);
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || is_sock(st.st_mode) || terminal ||
      is_dev_null(st))
    return;
  if (path && S_ISCHR(st.st_mode)) {
    // A terminal named by its path.
    if (const int fd = ::open(path->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC); fd >= 0) {
      const bool tty = ::isatty(fd);
      ::close(fd);
      if (tty) return;
    }
  }
  throw demo::UsageError(name + " is " + kind_of(st.st_mode) +
                         "; a script is read from a regular file, a pipe or a terminal");
}

}  // namespace sim
