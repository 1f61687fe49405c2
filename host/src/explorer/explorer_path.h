#pragma once
// The folder shown by the foreground Explorer window, found through PowerShell. On a desktop
// without Explorer the lookup fails, and its caller falls back to plain navigation.
#include <chrono>
#include <string>
#include <string_view>

#include "shell/process.h"
#include "shell/result.h"
#include "shell/shell.h"

namespace querrin {

// How long one PowerShell run may take before it counts as failed; PowerShell's own start-up
// takes a few seconds on a slow machine, and the window does not respond meanwhile.
inline constexpr std::chrono::milliseconds kPowerShellTimeout{10000};

// Starts "powershell" through the search path with the script as its single command argument.
Result<ProcessOutput> run_powershell(Shell& shell, const std::string& script,
                                     std::chrono::milliseconds timeout = kPowerShellTimeout);

// Empty texts and texts of ASCII digits only are refused; others when no file or folder of
// that path exists (links followed).
bool is_valid_path(std::string_view text);

// The folder path, or one of the lookup's error texts.
Result<std::string> get_explorer_path(Shell& shell,
                                      std::chrono::milliseconds timeout = kPowerShellTimeout);

}  // namespace querrin
