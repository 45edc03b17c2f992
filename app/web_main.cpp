// Korvalen in a browser tab. main() builds the game and returns; from then on
// the page's events and one timer drive it.
#include <exception>
#include <memory>

#include "app/project1.h"
#include "platform/web/web_backend.h"
#include "playfield/unit1.h"

namespace {

// The game outlives main(): the runtime stays up for the page's callbacks.
std::unique_ptr<kv::WebBackend> backend;
std::unique_ptr<Project1> project;

void start() {
  kv::TApplication& app = project->Application;
  app.Start();
  backend->drive([&app] { app.ProcessInstant(); },
                 [&app] { return app.Terminated() ? kv::kNever : app.NextDue(); });
}

}  // namespace

int main() {
  backend = std::make_unique<kv::WebBackend>();
  project = std::make_unique<Project1>(*backend);
  try {
    project->Create();
  } catch (const std::exception& e) {
    backend->show_fatal(e.what());
    return 1;
  }
  // The field shows at once, still; the clock and the theme wait for a
  // gesture, since the browser lets no sound out before one.
  kv::TForm& field = *project->Form1;
  field.Invalidate({0, 0, field.ClientWidth(), field.ClientHeight()});
  field.Update();
  backend->preview(field.Port());
  backend->on_first_gesture(start);
  return 0;
}
