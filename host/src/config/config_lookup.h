#pragma once
// Where config.json comes from: a command-line option, the current directory, the executable's
// directory, or the folder that holds an enclosing "*.app" bundle, and the one diagnostic line
// that tells when no file was used.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"

namespace querrin {

class Shell;

struct ConfigLookupInputs {
  std::vector<std::string> arguments;  // the process's arguments, the program's own name first
  // Base of the relative path "config.json" (empty: the process's current directory).
  std::filesystem::path working_directory;
  std::optional<std::filesystem::path> executable;  // absent when it cannot be determined
};

// The path named by "--config"/"--config-path" (next argument) or "--config="/"--config-path="
// (rest of the argument); the first argument of one of these forms decides.
std::optional<std::string> config_path_from_arguments(const std::vector<std::string>& arguments);

// Finds, reads or falls back to the defaults; never fails. Writes one line through `print_line`
// when no file is used.
Config load_config_from(const ConfigLookupInputs& inputs,
                        const std::function<void(const std::string&)>& print_line);

// The same over the running process (its arguments, current directory and executable), printing
// through the shell's standard output.
Config load_config(Shell& shell);

// The process-wide configuration: loaded on first access, at most once, read-only afterwards. The
// first call's shell prints the load's diagnostic line; later calls only read.
const Config& CONFIG(Shell& shell);

}  // namespace querrin
