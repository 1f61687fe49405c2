/*
 * Turns a key press into one of three outcomes: hiding the main window, navigating it, or printing
 * an unknown kind. The context hands in the configured items, the memory of the last item and the
 * folder lookup, so the decision itself reads no globals. The memory is checked before it is
 * overwritten; the other order would make every press look like a repeat.
 */
#include "hot_keys/handle_hotkey.h"

#include "app/hooks.h"
#include "app/main_window.h"
#include "config/config_lookup.h"
#include "explorer/explorer_path.h"
#include "hot_keys/navigation.h"
#include "hot_keys/parse_hot_key.h"
#include "hot_keys/route.h"

namespace querrin {
namespace {

const HotKeyItem* find_item(const std::vector<HotKeyItem>& items, const Shortcut& pressed) {
  for (const HotKeyItem& item : items) {
    // The configured text is parsed at each press and compared as a shortcut, so spelling does not
    // matter beyond what the parser tells apart; of two items with one shortcut, the first wins.
    if (parse_hot_key(item.hot_key) == pressed) return &item;
  }
  return nullptr;
}

void open_explorer_folder(App& app, const HotKeyContext& context, const std::string& route) {
  auto folder = context.explorer_folder();
  // A failed lookup and an empty folder both end in plain navigation, so the key still opens its
  // route.
  if (!folder || folder.value().empty()) {
    navigate_to_route(app, route);
    return;
  }
  bring_forward_and_emit(app, "navigate-with-params",
                         Json{{"params", folder_search_params(folder.value())}, {"route", route}});
}

}  // namespace

std::string item_key(const HotKeyItem& item) { return item.name + "_" + item.hot_key; }

void handle_hotkey_in(App& app, const HotKeyContext& context, const Shortcut& shortcut,
                      KeyState state) {
  if (state == KeyState::Released) return;
  if (!context.hot_keys || context.hot_keys->empty()) return;
  const HotKeyItem* item = find_item(*context.hot_keys, shortcut);
  if (!item) return;

  const std::string key = item_key(*item);
  if (Window* window = app.shell.window(kMainWindowLabel)) {
    // Both conditions count: a hidden window is brought up again by the same key, and another
    // item's key navigates the showing window.
    if (is_showing(*window) && context.last_hotkey.holds(key)) {
      hide_main_window(app);
      context.last_hotkey.clear();
      return;
    }
  }
  context.last_hotkey.store(key);

  if (item->name == "default_page") {
    navigate_to_route(app, extract_route(item->param));
  } else if (item->name == "current_path") {
    open_explorer_folder(app, context, extract_route(item->param));
  } else {
    app.shell.print_out("Unknown hotkey type: " + item->name);
  }
}

void handle_hotkey(App& app, const Shortcut& shortcut, KeyState state) {
  // Releases arrive from the facility's own thread; they touch nothing.
  if (state == KeyState::Released) return;
  // The lookup is passed as a function because it starts PowerShell; only a "current_path" item
  // that gets past the hiding check pays for it.
  const HotKeyContext context{CONFIG(app.shell).hot_keys, LAST_HOTKEY(),
                              [&app] { return get_explorer_path(app.shell); }};
  handle_hotkey_in(app, context, shortcut, state);
}

}  // namespace querrin
