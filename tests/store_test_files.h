// What the tests of the files a player keeps (the best score, the ten best)
// share: a fresh folder per test, a file's bytes, and a writer killed at a
// chosen instant.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace store_test {

namespace fs = std::filesystem;

inline long lines(const std::string& s) {
  return std::count(s.begin(), s.end(), '\n');
}

// Empty, and named after the running test, so parallel tests never meet.
inline fs::path fresh_folder(const std::string& prefix) {
  const fs::path dir =
      fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifndef _WIN32
// Runs `writer` (which never returns) in a child killed after `after_us`.
inline void kill_writer_after(const std::function<void()>& writer, useconds_t after_us) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    writer();
    ::_exit(0);
  }
  ::usleep(after_us);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}
#endif

}  // namespace store_test
