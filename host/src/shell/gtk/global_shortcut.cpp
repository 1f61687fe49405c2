// Global shortcuts over keybinder (X11 key grabs). keybinder accepts a shortcut bound twice and
// calls back on every auto-repeat; this layer refuses duplicates, reports one press per hold, and
// reports the release from a watcher thread once the key is up.
#include <X11/Xlib.h>
#include <keybinder.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "shell/gtk/backend_parts.h"
#include "shell/gtk/user_time.h"

namespace querrin::gtk {
namespace {

constexpr auto kReleasePoll = std::chrono::milliseconds(15);

class KeybinderShortcuts;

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

struct Binding {
  KeybinderShortcuts* owner = nullptr;
  Shortcut shortcut;
  std::string accelerator;
  std::string keysym_name;
  std::atomic<bool> held{false};  // a press was reported and its release not yet
  std::thread watcher;            // waits for the release of the last press
};

// Waits until the key of `keysym_name` is up, watched on an own connection of this thread; false
// when the facility is being destroyed meanwhile.
bool wait_for_release(const std::string& keysym_name, const std::atomic<bool>& stopping) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym_name.c_str()));
  char keys[32];
  while (!stopping) {
    XQueryKeymap(display, keys);
    if (code == 0 || !(keys[code / 8] & (1 << (code % 8)))) break;
    std::this_thread::sleep_for(kReleasePoll);
  }
  XCloseDisplay(display);
  return !stopping;
}

class KeybinderShortcuts : public GlobalShortcuts {
 public:
  explicit KeybinderShortcuts(std::function<void(const Shortcut&, KeyState)> handler)
      : handler_(std::move(handler)) {
    keybinder_init();
  }

  ~KeybinderShortcuts() override {
    stopping_ = true;
    for (auto& binding : bindings_) {
      if (binding->watcher.joinable()) binding->watcher.join();
      keybinder_unbind(binding->accelerator.c_str(), on_key);
    }
  }

  Result<> register_shortcut(const Shortcut& shortcut) override {
    const bool already_ours = std::any_of(bindings_.begin(), bindings_.end(),
                                          [&](const auto& b) { return b->shortcut == shortcut; });
    if (already_ours) return fail("HotKey already registered");
    auto binding = std::make_unique<Binding>();
    binding->owner = this;
    binding->shortcut = shortcut;
    binding->accelerator = accelerator_for(shortcut);
    binding->keysym_name = keysym_name_for(shortcut.key);
    // The grab fails when another client holds the same combination.
    if (!keybinder_bind(binding->accelerator.c_str(), on_key, binding.get())) {
      return fail("HotKey already registered");
    }
    bindings_.push_back(std::move(binding));
    return {};
  }

 private:
  static void on_key(const char*, void* data) {
    auto* binding = static_cast<Binding*>(data);
    if (binding->held.exchange(true)) return;  // an auto-repeat of the held key
    note_user_time(keybinder_get_current_event_time());
    binding->owner->report(*binding);
  }

  void report(Binding& binding) {
    handler_(binding.shortcut, KeyState::Pressed);
    // The previous watcher cleared `held` as its last step, so it has ended or is ending.
    if (binding.watcher.joinable()) binding.watcher.join();
    binding.watcher = std::thread([this, &binding] {
      if (wait_for_release(binding.keysym_name, stopping_)) {
        handler_(binding.shortcut, KeyState::Released);
      }
      binding.held = false;
    });
  }

  std::function<void(const Shortcut&, KeyState)> handler_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::unique_ptr<GlobalShortcuts> create_global_shortcuts(
    std::function<void(const Shortcut&, KeyState)> handler) {
  return std::make_unique<KeybinderShortcuts>(std::move(handler));
}

}  // namespace querrin::gtk
