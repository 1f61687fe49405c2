#pragma once
// The program's one command: the page asks the client to get out of the way so that it can be
// started again. Ends the process with code 0 through the event loop, and 200 ms later in any case.
#include <optional>
#include <string>

#include "app/app.h"
#include "shell/json.h"
#include "shell/result.h"

namespace querrin {

inline constexpr const char* kExitForRelaunch = "exit_for_relaunch";

// The program's command handler: answers `exit_for_relaunch` (arguments ignored), nothing for any
// other name (compared exactly, case included).
std::optional<Result<Json>> handle_command(App& app, const std::string& name, const Json& args);

Json exit_for_relaunch(App& app);

// Starts the detached safeguard thread running `delayed_exit`.
void start_delayed_exit_thread();

// Sleeps 200 ms, flushes standard output and ends the process with code 0, whatever the event loop
// is doing. `_exit`, not `exit`: the main thread may be running exit handlers at the same moment.
[[noreturn]] void delayed_exit();

}  // namespace querrin
