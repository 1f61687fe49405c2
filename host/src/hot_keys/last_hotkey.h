#pragma once
// The memory of the last hot key item that acted, so that pressing it again while the window shows
// hides the window instead.
#include <mutex>
#include <optional>
#include <string>

namespace querrin {

// Each operation holds the lock for itself only, so nothing that can fail or block runs under it.
class LastHotkey {
 public:
  bool holds(const std::string& item_key) const;
  void store(std::string item_key);
  void clear();

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> item_key_;
};

// The process-wide memory, created empty on first use.
LastHotkey& LAST_HOTKEY();

}  // namespace querrin
