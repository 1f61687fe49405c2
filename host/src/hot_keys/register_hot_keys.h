#pragma once
// Registers every configured hot key with the global-shortcut facility, reporting each item.
#include <optional>
#include <vector>

#include "config/config.h"
#include "shell/shell.h"

namespace querrin {

// Items are tried in list order; a bad or refused item is reported and skipped. No failure stops
// the caller.
void register_hot_keys(Shell& shell, const std::optional<std::vector<HotKeyItem>>& hot_keys);

}  // namespace querrin
