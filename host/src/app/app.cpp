/*
 * Asks the event hub first, so the shell receives only events with a listener.
 */
#include "app/app.h"

namespace querrin {

Result<> App::emit(const std::string& event, const Json& payload) {
  if (!events.has_listener(event)) return {};
  return shell.deliver_event(kMainWindowLabel, event, payload);
}

}  // namespace querrin
