#pragma once
// The one running instance of an id on the session bus, through GApplication: the first process
// that registers the id owns its bus name; a later one finds it owned, asks the owner to activate
// (the program's "come forward") and ends.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/result.h"
#include "shell/shell.h"

namespace querrin::gtk {

// The claimed id, held until destroyed (the process's end gives the name up as well). Each
// activation by a later start runs the handler on the main thread, while the loop runs.
class InstanceRegistration {
 public:
  InstanceRegistration(GApplication* application, std::function<void()> on_later_start);
  ~InstanceRegistration();
  InstanceRegistration(const InstanceRegistration&) = delete;
  InstanceRegistration& operator=(const InstanceRegistration&) = delete;

 private:
  GApplication* application_;
  std::function<void()> on_later_start_;
};

struct BusClaim {
  InstanceClaim claim = InstanceClaim::Claimed;
  std::unique_ptr<InstanceRegistration> held;  // set for Claimed only
};

// Claims `id`; an error when the id is not a valid application id or there is no session bus. An
// owner that does not answer within a few seconds (stopped, hung) is HeldButSilent.
Result<BusClaim> claim_instance_on_bus(const std::string& id, std::function<void()> on_later_start);

}  // namespace querrin::gtk
