#pragma once
// What the shell answers a web view's request to the program's own origin.
#include <string>
#include <vector>

namespace querrin {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<unsigned char> body;
};

}  // namespace querrin
