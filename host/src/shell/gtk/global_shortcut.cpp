// Global shortcuts over keybinder (X11 key grabs). keybinder accepts a shortcut bound twice and
// calls back on every auto-repeat; this layer refuses duplicates, reports one press per hold, and
// reports the release when the grabbed key's KeyRelease arrives. With XKB detectable auto-repeat
// the server sends no release for repeats, so the first release is the real one.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <keybinder.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "shell/gtk/backend_parts.h"
#include "shell/gtk/user_time.h"
#include "shell/shortcut_refusal.h"

namespace querrin::gtk {
namespace {

// X key names: the letters, and "grave" for the backquote key of a US layout.
std::string keysym_name_for(Key key) {
  if (key == Key::Backquote) return "grave";
  return std::string(1, static_cast<char>('a' + static_cast<int>(key)));
}

std::string accelerator_for(const Shortcut& shortcut) {
  std::string accelerator;
  if (shortcut.modifiers & kControl) accelerator += "<Ctrl>";
  if (shortcut.modifiers & kAlt) accelerator += "<Alt>";
  if (shortcut.modifiers & kShift) accelerator += "<Shift>";
  if (shortcut.modifiers & kSuper) accelerator += "<Super>";
  return accelerator + keysym_name_for(shortcut.key);
}

Display* x_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// A layout without the key (the backquote is missing from some) gives keybinder nothing to grab.
bool key_on_layout(Key key) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  const bool found = gdk_keymap_get_entries_for_keyval(
      gdk_keymap_get_for_display(gdk_display_get_default()),
      gdk_keyval_from_name(keysym_name_for(key).c_str()), &keys, &count);
  g_free(keys);
  return found && count > 0;
}

class KeybinderShortcuts;

struct Binding {
  KeybinderShortcuts* owner = nullptr;
  Shortcut shortcut;
  std::string accelerator;
  KeyCode keycode = 0;
  bool held = false;  // a press was reported and its release not yet
};

class KeybinderShortcuts : public GlobalShortcuts {
 public:
  explicit KeybinderShortcuts(std::function<void(const Shortcut&, KeyState)> handler)
      : handler_(std::move(handler)) {
    keybinder_init();
    XkbSetDetectableAutoRepeat(x_display(), True, nullptr);
    gdk_window_add_filter(gdk_get_default_root_window(), on_x_event, this);
  }

  ~KeybinderShortcuts() override {
    gdk_window_remove_filter(gdk_get_default_root_window(), on_x_event, this);
    for (auto& binding : bindings_) keybinder_unbind(binding->accelerator.c_str(), on_key);
  }

  Result<> register_shortcut(const Shortcut& shortcut) override {
    const bool already_ours = std::any_of(bindings_.begin(), bindings_.end(),
                                          [&](const auto& b) { return b->shortcut == shortcut; });
    if (already_ours) {
      return fail(shortcut_refusal_text(ShortcutRefusal::AlreadyRegistered, shortcut));
    }
    if (!key_on_layout(shortcut.key)) {
      return fail(shortcut_refusal_text(ShortcutRefusal::KeyNotOnLayout, shortcut));
    }
    auto binding = std::make_unique<Binding>();
    binding->owner = this;
    binding->shortcut = shortcut;
    binding->accelerator = accelerator_for(shortcut);
    binding->keycode =
        XKeysymToKeycode(x_display(), XStringToKeysym(keysym_name_for(shortcut.key).c_str()));
    // With the key on the layout, the grab fails when another client holds the combination.
    if (!keybinder_bind(binding->accelerator.c_str(), on_key, binding.get())) {
      return fail(shortcut_refusal_text(ShortcutRefusal::AlreadyRegistered, shortcut));
    }
    bindings_.push_back(std::move(binding));
    return {};
  }

 private:
  static void on_key(const char*, void* data) {
    auto* binding = static_cast<Binding*>(data);
    if (binding->held) return;  // an auto-repeat of the held key
    binding->held = true;
    note_user_time(keybinder_get_current_event_time());
    const auto handler = binding->owner->handler_;
    handler(binding->shortcut, KeyState::Pressed);
  }

  // The release of a grabbed key goes to the grabbing client whatever the modifiers are then.
  static GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
    const auto* event = static_cast<XEvent*>(native);
    if (event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    auto* self = static_cast<KeybinderShortcuts*>(data);
    for (auto& binding : self->bindings_) {
      if (binding->held && binding->keycode == event->xkey.keycode) {
        binding->held = false;
        self->handler_(binding->shortcut, KeyState::Released);
      }
    }
    return GDK_FILTER_CONTINUE;
  }

  std::function<void(const Shortcut&, KeyState)> handler_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> create_global_shortcuts(
    std::function<void(const Shortcut&, KeyState)> handler) {
  return std::make_unique<KeybinderShortcuts>(std::move(handler));
}

}  // namespace querrin::gtk
