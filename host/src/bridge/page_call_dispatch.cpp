#include "bridge/page_call_dispatch.h"

#include "bridge/shell_operations.h"
#include "permissions/permission_set.h"

namespace querrin {
namespace {

bool is_shell_operation(const std::string& cmd) { return cmd.starts_with("plugin:"); }

Error not_allowed(const std::string& cmd) { return fail("Command " + cmd + " not allowed by ACL"); }

// The page's start-up script holds the key in a closure of the top frame only; a frame or page of
// another origin, or another window, cannot produce a call that passes this check.
bool is_own_page(const Bridge& bridge, const PageCall& call) {
  return call.window_label == kMainWindowLabel && call.origin == kAppOrigin &&
         !bridge.key.empty() && call.key == bridge.key;
}

}  // namespace

Result<Json> dispatch_page_call(Bridge& bridge, const PageCall& call) {
  if (!is_own_page(bridge, call)) return not_allowed(call.cmd);
  if (is_shell_operation(call.cmd)) {
    if (!is_operation_allowed(call.cmd, call.window_label)) return not_allowed(call.cmd);
    if (auto answer = run_shell_operation(bridge.app, bridge.identity, call.cmd, call.window_label,
                                          call.args)) {
      return *answer;
    }
    return fail("Command " + call.cmd + " is not available in this host");
  }
  if (bridge.commands) {
    if (auto answer = bridge.commands(bridge.app, call.cmd, call.args)) return *answer;
  }
  return fail("Command " + call.cmd + " not found");
}

}  // namespace querrin
