/*
 * Finds the folder in two stages once the foreground process proves to be Explorer. The primary
 * script gets that process's id; the fallback script runs only when the primary one ran but
 * reported no usable folder. A run that could not be carried out ends the lookup with its own
 * error text instead. Both outputs pass the same filter, which trims them and checks that the path
 * exists.
 */
#include "explorer/explorer_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "config/utf8.h"
#include "explorer/powershell_scripts.h"
#include "explorer/trim_unicode.h"

namespace querrin {
namespace {

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    // Bytes of multi-byte UTF-8 characters lie outside "A" to "Z", so they pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Unicode lower-casing maps no non-ASCII character onto the ASCII letters of these names (the
// Kelvin sign's "k" occurs in none), so lower-casing ASCII letters decides the same.
bool is_explorer_image(const std::string& image_path) {
  if (!is_valid_utf8(image_path)) return false;
  const std::string lowered = lower_ascii(image_path);
  return lowered.ends_with("explorer.exe") ||
         lowered.find("\\windows\\explorer.exe") != std::string::npos ||
         lowered.find("\\system32\\explorer.exe") != std::string::npos;
}

// The folder a finished run reported, when it exited with 0 and wrote an acceptable path.
std::optional<std::string> reported_folder(const ProcessOutput& output) {
  // Output of a run that timed out or failed is ignored even if it holds text, as it may be
  // partial.
  if (output.timed_out || output.exit_code != 0) return std::nullopt;
  // Trimming takes off the line end that Write-Output adds; with it, stat would look for another
  // name.
  std::string folder = trim_unicode_whitespace(decode_utf8_lossy(output.out));
  if (folder.empty() || !is_valid_path(folder)) return std::nullopt;
  return folder;
}

}  // namespace

Result<ProcessOutput> run_powershell(Shell& shell, const std::string& script,
                                     std::chrono::milliseconds timeout) {
  return shell.run_process({"powershell", "-NoLogo", "-NoProfile", "-NonInteractive",
                            "-WindowStyle", "Hidden", "-Command", script},
                           timeout);
}

bool is_valid_path(std::string_view text) {
  // all_of is true for an empty range, which is how the empty text is refused; "123" is refused
  // even if a file of that name exists.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;  // also the empty text
  }
  struct stat info;
  return ::stat(std::string(text).c_str(), &info) == 0;
}

Result<std::string> get_explorer_path(Shell& shell, std::chrono::milliseconds timeout) {
  auto foreground = shell.foreground_process();
  if (!foreground) return fail("Failed to get active window: ()");
  if (!is_explorer_image(foreground.value().image_path)) {
    return fail("Active window is not from explorer.exe process");
  }

  // Each script gets the full timeout, so with the default of 10 seconds a lookup can take about
  // 20.
  auto primary = run_powershell(shell, primary_script(foreground.value().pid), timeout);
  if (!primary) return fail("Failed to execute PowerShell: " + primary.error());
  if (auto folder = reported_folder(primary.value())) return *folder;

  auto fallback = run_powershell(shell, fallback_script(), timeout);
  if (!fallback) return fail("Failed to execute fallback PowerShell: " + fallback.error());
  if (auto folder = reported_folder(fallback.value())) return *folder;
  return fail("Could not retrieve Explorer path using any method");
}

}  // namespace querrin
