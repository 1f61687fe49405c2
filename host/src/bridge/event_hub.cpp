/*
 * Keeps an event in the map only while it has at least one id, so has_listener needs to look for
 * the key alone.
 */
#include "bridge/event_hub.h"

namespace querrin {

std::int64_t EventHub::listen(const std::string& event) {
  const std::int64_t id = next_id_++;
  listeners_[event].insert(id);
  return id;
}

void EventHub::unlisten(const std::string& event, std::int64_t id) {
  auto found = listeners_.find(event);
  if (found == listeners_.end()) return;
  found->second.erase(id);
  // Without this an emptied set would still count as a listener.
  if (found->second.empty()) listeners_.erase(found);
}

bool EventHub::has_listener(const std::string& event) const { return listeners_.contains(event); }

}  // namespace querrin
