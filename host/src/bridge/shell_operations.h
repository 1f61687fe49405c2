#pragma once
// The allowed shell operations the host answers itself: event subscription and emission, and the
// read-only application and window queries. Other allowed operations have no implementation here.
#include <optional>
#include <string>

#include "app/app.h"
#include "context/context.h"
#include "shell/json.h"
#include "shell/result.h"

namespace querrin {

// Answers an allowed operation; nothing when the host does not implement it. `caller` is the label
// of the calling window, which the window queries use when the call names no window.
std::optional<Result<Json>> run_shell_operation(App& app, const AppIdentity& identity,
                                                const std::string& identifier,
                                                const std::string& caller, const Json& args);

}  // namespace querrin
