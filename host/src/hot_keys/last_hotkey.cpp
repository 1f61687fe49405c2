/*
 * Guards one optional key with a mutex; after clear() it equals no string, not even an empty one.
 */
#include "hot_keys/last_hotkey.h"

namespace querrin {

bool LastHotkey::holds(const std::string& item_key) const {
  std::lock_guard lock(mutex_);
  return item_key_ == item_key;
}

void LastHotkey::store(std::string item_key) {
  std::lock_guard lock(mutex_);
  item_key_ = std::move(item_key);
}

void LastHotkey::clear() {
  std::lock_guard lock(mutex_);
  item_key_.reset();
}

LastHotkey& LAST_HOTKEY() {
  // Initialisation of a local static is thread-safe, so simultaneous first calls get the same
  // object.
  static LastHotkey last;
  return last;
}

}  // namespace querrin
