#pragma once
// The host's run sequence: configure the shell, build the context on its own thread, run the loop.
#include <cstddef>
#include <functional>

#include "app/app.h"
#include "context/context.h"
#include "shell/shell.h"
#include "shell/shortcut.h"

namespace querrin {

inline constexpr int kContextFailureExitCode = 101;
inline constexpr int kStartupFailureExitCode = 1;
inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

struct RunHooks {
  std::function<Result<>(App&)> setup;
  std::function<void(App&, const Shortcut&, KeyState)> hotkey;
  // Builds the context; runs on the context thread. Throwing counts as a failed build.
  std::function<Context()> make_context = build_context;
  // The relaunch safeguard; tests replace it, since it ends the process.
  std::function<void()> start_delayed_exit;
  std::size_t context_stack = kContextThreadStack;
};

// Answers the process exit code: the code the loop was asked to exit with, or a start-up failure's.
int run(Shell& shell, const RunHooks& hooks);

}  // namespace querrin
