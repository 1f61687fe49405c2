#pragma once
// The page's event subscriptions, kept by the host so that an event reaches the page only while the
// page listens to it.
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace querrin {

class EventHub {
 public:
  // Adds a subscription and answers its id (ids start at 1 and are never reused in a run).
  std::int64_t listen(const std::string& event);
  // Removes a subscription; unknown ids are ignored, as a page may unlisten twice.
  void unlisten(const std::string& event, std::int64_t id);
  bool has_listener(const std::string& event) const;

 private:
  std::map<std::string, std::set<std::int64_t>> listeners_;
  std::int64_t next_id_ = 1;
};

}  // namespace querrin
