/*
 * Goes once through the configured hot keys, turning each text into a shortcut and offering it to
 * the shell, and prints one line per item for success, an unreadable text or a refusal.
 */
#include "hot_keys/register_hot_keys.h"

#include "hot_keys/parse_hot_key.h"

namespace querrin {

void register_hot_keys(Shell& shell, const std::optional<std::vector<HotKeyItem>>& hot_keys) {
  // A missing list is reported; an empty one passes through the loop silently.
  if (!hot_keys) {
    shell.print_out("No hotkeys configured, skipping hotkey registration");
    return;
  }
  for (const HotKeyItem& item : *hot_keys) {
    const auto shortcut = parse_hot_key(item.hot_key);
    if (!shortcut) {
      shell.print_out("Failed to parse shortcut: " + item.hot_key);
      continue;
    }
    if (auto registered = shell.register_shortcut(*shortcut); registered) {
      shell.print_out("Successfully registered hotkey: " + item.hot_key);
    } else {
      shell.print_out("Failed to register hotkey '" + item.hot_key + "': " + registered.error() +
                      ". Continuing with other hotkeys...");
    }
  }
}

}  // namespace querrin
