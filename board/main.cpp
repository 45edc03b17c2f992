// korvalen-board: a board of games that prove their own points. A game comes
// as the inputs the player gave; the board replays them with the game's own
// code and keeps what they give.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "board/options.h"
#include "board/service.h"
#include "board/submit.h"
#include "platform/native_path.h"

namespace {

int serve(board::ServeOptions opt) {
  // Paths are taken from where the board was started, before it enters the
  // game's folder.
  if (!opt.database.starts_with("postgres"))
    opt.database = std::filesystem::absolute(opt.database).string();
  const auto store = board::open_store(opt.database);
  board::Service service(*store, opt.limits, opt.web_dir);
  if (opt.data_dir && kv::enter_folder(*opt.data_dir) != 0)
    throw std::runtime_error("cannot enter the game's folder " + *opt.data_dir);
  try {
    board::replay({}, board::GameLimits{});
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("cannot play a game here (see --data-dir): ") + e.what());
  }
  const int port = service.bind(opt.bind, opt.port);

  // SIGINT and SIGTERM end the board between requests.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    service.stop();
  });
  const bool v6 = opt.bind.find(':') != std::string::npos;
  std::cout << "korvalen-board: serving on http://" << (v6 ? "[" : "") << opt.bind
            << (v6 ? "]" : "") << ':' << port << "/" << std::endl;
  service.run();
  // Woken by a signal, or the listener failed: either way the waiter ends.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  board::Command cmd;
  try {
    cmd = board::parse_command({argv + 1, argv + argc});
  } catch (const board::UsageError& e) {
    std::cerr << "korvalen-board: " << e.what() << '\n' << board::kUsage;
    return 2;
  }
  switch (cmd.kind) {
    case board::Command::Kind::Help:
      std::cout << board::kUsage;
      return 0;
    case board::Command::Kind::Version:
      std::cout << "korvalen-board " << KORVALEN_VERSION << '\n';
      return 0;
    case board::Command::Kind::Submit:
      return board::submit(cmd.submit);
    case board::Command::Kind::Serve:
      break;
  }
  try {
    return serve(cmd.serve);
  } catch (const std::exception& e) {
    std::cerr << "korvalen-board: " << e.what() << '\n';
    return 1;
  }
}
