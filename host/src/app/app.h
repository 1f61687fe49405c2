#pragma once
// The running application as the program's handlers see it (setup hook, tray, window, hot keys and
// the command): the shell plus the host's own state around it.
#include <functional>
#include <string>

#include "bridge/event_hub.h"
#include "shell/json.h"
#include "shell/result.h"
#include "shell/shell.h"
#include "shell/tray.h"

namespace querrin {

inline constexpr const char* kMainWindowLabel = "main";

struct App {
  Shell& shell;
  EventHub& events;
  RgbaImage default_icon;
  // Starts the relaunch safeguard that ends the process shortly after; replaceable in tests, where
  // ending the process would end the test run.
  std::function<void()> start_delayed_exit;

  // Emits an event to every listener of the page in window "main". Succeeds without delivering when
  // the page does not listen to it.
  Result<> emit(const std::string& event, const Json& payload);
};

}  // namespace querrin
