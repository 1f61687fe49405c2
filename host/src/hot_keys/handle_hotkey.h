#pragma once
// The handler of every global hot key: finds the configured item of a pressed shortcut, hides the
// window when the same item is pressed again while it shows, and otherwise acts by the item's kind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "config/config.h"
#include "hot_keys/last_hotkey.h"
#include "shell/result.h"
#include "shell/shortcut.h"

namespace querrin {

// What the handler reads besides the application; handle_hotkey uses CONFIG, LAST_HOTKEY and the
// Explorer lookup.
struct HotKeyContext {
  const std::optional<std::vector<HotKeyItem>>& hot_keys;
  LastHotkey& last_hotkey;
  std::function<Result<std::string>()> explorer_folder;
};

void handle_hotkey_in(App& app, const HotKeyContext& context, const Shortcut& shortcut,
                      KeyState state);

// "name_hotkey", both as written in the configuration.
std::string item_key(const HotKeyItem& item);

}  // namespace querrin
