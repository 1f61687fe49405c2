#pragma once
// The two PowerShell scripts that ask the Shell.Application window list which folder the
// foreground Explorer window shows. Each writes the folder and exits 0, or exits 1.
#include <cstdint>
#include <string>

namespace querrin {

// Matches Explorer's windows by their process id first, then by the foreground window handle.
std::string primary_script(std::int64_t explorer_pid);

// Matches the foreground window handle only.
std::string fallback_script();

}  // namespace querrin
