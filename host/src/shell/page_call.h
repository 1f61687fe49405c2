#pragma once
// One invocation that a page posted through the script bridge, with what the shell knows about its
// sender. The shell never interprets it: the program's dispatcher decides (permissions, commands).
#include <string>

#include "shell/json.h"

namespace querrin {

// The origin of the program's own pages, served by the shell from the embedded assets.
inline constexpr const char* kAppOrigin = "querrin://localhost";

struct PageCall {
  std::string window_label;  // label of the window whose web view posted the call
  std::string origin;  // origin of the page currently loaded there, e.g. "querrin://localhost"
  std::string key;     // the per-run key the call carried ("" when it carried none)
  std::string cmd;
  Json args = Json::object();
};

}  // namespace querrin
