#pragma once
// Decides and answers every call the page makes through the bridge: only window "main" at the
// program's own origin with this run's key is heard; shell operations go through the permission
// set, everything else to the program's command handler.
#include <functional>
#include <optional>
#include <string>

#include "app/app.h"
#include "context/context.h"
#include "shell/json.h"
#include "shell/page_call.h"
#include "shell/result.h"

namespace querrin {

// The program's own commands: answers nothing for a name it does not know.
using CommandHandler =
    std::function<std::optional<Result<Json>>(App&, const std::string& name, const Json& args)>;

struct Bridge {
  App& app;
  const AppIdentity& identity;
  std::string key;  // this run's key, carried by the start-up script of the page
  CommandHandler commands;
};

Result<Json> dispatch_page_call(Bridge& bridge, const PageCall& call);

}  // namespace querrin
