#pragma once
// Window "main" after the web process of its page ended (crashed, killed by the system for its
// memory): the client is loaded again, once; a page that ends again soon after is not reloaded in
// a loop but replaced by a plain page that says the client stopped.
#include <chrono>
#include <optional>
#include <string>

#include "shell/shell.h"

namespace querrin {

// A page that ends again within this time of being loaded again is taken as one that cannot run.
inline constexpr std::chrono::seconds kPageRestartWindow{30};

class PageRecoveries {
 public:
  // Decides what the window shows after its page's web process ended at `now` for `reason`
  // (in words), and prints one line saying what happened.
  PageRecovery after_page_ended(Shell& shell, const std::string& reason,
                                std::chrono::steady_clock::time_point now);

 private:
  std::optional<std::chrono::steady_clock::time_point> last_reload_;
  bool stopped_ = false;
};

// The page shown once the client stopped: what happened and how to restart, in English and
// Chinese, with no script.
std::string stopped_client_page();

}  // namespace querrin
