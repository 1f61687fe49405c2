#include "relaunch/exit_for_relaunch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace querrin {

std::optional<Result<Json>> handle_command(App& app, const std::string& name, const Json&) {
  if (name != kExitForRelaunch) return std::nullopt;
  return Result<Json>(exit_for_relaunch(app));
}

Json exit_for_relaunch(App& app) {
  app.shell.print_out("exit_for_relaunch invoked");
  if (!app.shell.request_exit(0)) {
    app.shell.exit_now(0);
    return nullptr;
  }
  app.start_delayed_exit();
  return nullptr;
}

void start_delayed_exit_thread() {
  try {
    std::thread(delayed_exit).detach();
  } catch (const std::system_error&) {
    // The exit request is already with the event loop, which ends the process on its own.
  }
}

void delayed_exit() {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::fflush(stdout);
  _exit(0);
}

}  // namespace querrin
