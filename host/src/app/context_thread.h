#pragma once
// Builds the application context on a thread of its own with a large stack, as the generated
// tables are built in one deep call, and waits for it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "context/context.h"

namespace querrin {

struct ThreadStartFailure {
  std::string reason;  // the system's text
};
struct ContextBuildFailure {};

using ContextOutcome = std::variant<Context, ThreadStartFailure, ContextBuildFailure>;

ContextOutcome build_context_on_thread(const std::function<Context()>& make_context,
                                       std::size_t stack_bytes);

}  // namespace querrin
