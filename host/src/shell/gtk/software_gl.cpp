/*
 * Decides whether GL is drawn in software, from the environment's wish first and the device folder
 * second. The overload with parameters does the work on given inputs; the one without feeds it
 * this machine's values and keeps the answer.
 */
#include "shell/gtk/software_gl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace querrin::gtk {
namespace {

// Mesa reads the variable as a boolean: these words turn it on, any other value leaves it off.
bool asks_for_software(const char* value) {
  if (value == nullptr) return false;
  std::string word(value);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kTrue = {"1", "true", "y", "yes"};
  return std::find(kTrue.begin(), kTrue.end(), word) != kTrue.end();
}

// The error_code overloads keep a missing or unreadable folder from throwing; it counts as no GPU.
// "renderD128" matches, "card0" does not.
bool has_gpu(const std::filesystem::path& dev_dir) {
  std::error_code error;
  if (std::filesystem::exists(dev_dir / "nvidiactl", error)) return true;
  for (std::filesystem::directory_iterator entry(dev_dir / "dri", error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

bool gl_renders_in_software(const std::filesystem::path& dev_dir, const char* always_software) {
  return asks_for_software(always_software) || !has_gpu(dev_dir);
}

bool gl_renders_in_software() {
  // Initialised on the first call only, so later changes to the environment have no effect.
  static const bool software = gl_renders_in_software("/dev", std::getenv("LIBGL_ALWAYS_SOFTWARE"));
  return software;
}

}  // namespace querrin::gtk
