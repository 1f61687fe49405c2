#pragma once
// Child processes and the foreground window's process, for the folder lookup of the hot keys.
#include <cstdint>
#include <string>

namespace querrin {

struct ProcessOutput {
  int exit_code = 0;
  std::string out;         // standard output, in full
  std::string err;         // standard error, in full
  bool timed_out = false;  // the wait expired: the child was killed, the outputs are partial
};

struct ForegroundProcess {
  std::int64_t pid = 0;
  std::string image_path;  // full path of the process's executable
};

}  // namespace querrin
