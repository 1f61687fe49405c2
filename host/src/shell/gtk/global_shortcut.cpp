// Global shortcuts over keybinder (X11 key grabs). keybinder accepts a shortcut bound twice and
// calls back on every auto-repeat; this layer refuses duplicates, reports one press per hold, and
// reports the release from a watcher thread once the key is up.
#include <X11/Xlib.h>
#include <keybinder.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/gtk/backend_parts.h"
#include "shell/gtk/global_shortcut_keys.h"
#include "shell/gtk/user_time.h"

namespace querrin::gtk {
namespace {

constexpr auto kReleasePoll = std::chrono::milliseconds(15);

class KeybinderShortcuts;

struct Binding {
  KeybinderShortcuts* owner = nullptr;
  Shortcut shortcut;
  std::string accelerator;
  std::string keysym_name;
  std::atomic<bool> held{false};  // a press was reported and its release not yet
};

// True while the key of `keysym_name` is down, watched on an own connection of this thread.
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
    std::lock_guard lock(watchers_mutex_);
    for (auto& watcher : watchers_) watcher.join();
    for (auto& binding : bindings_) keybinder_unbind(binding->accelerator.c_str(), on_key);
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
    std::lock_guard lock(watchers_mutex_);
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                   [](std::thread& t) { return !t.joinable(); }),
                    watchers_.end());
    watchers_.emplace_back([this, &binding] {
      if (wait_for_release(binding.keysym_name, stopping_)) {
        handler_(binding.shortcut, KeyState::Released);
      }
      binding.held = false;
    });
  }

  std::function<void(const Shortcut&, KeyState)> handler_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::atomic<bool> stopping_{false};
  std::mutex watchers_mutex_;
  std::vector<std::thread> watchers_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> create_global_shortcuts(
    std::function<void(const Shortcut&, KeyState)> handler) {
  return std::make_unique<KeybinderShortcuts>(std::move(handler));
}

}  // namespace querrin::gtk
