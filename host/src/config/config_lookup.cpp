#include "config/config_lookup.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "config/utf8.h"
#include "shell/shell.h"

namespace querrin {
namespace {

namespace fs = std::filesystem;

// Exists, links followed, in any form: the reading names what it is when it is no file.
bool exists_in_any_form(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::status(path, error)) && !error;
}

// Exists (links followed) and is not a directory.
bool is_regular_candidate(const fs::path& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

// Extension of a path's last component: the text after its last dot, none when the only dot is
// the first character or there is no dot.
bool has_app_extension(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "..") return false;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string extension = name.substr(dot + 1);
  if (extension.size() != 3) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return lower(extension[0]) == 'a' && lower(extension[1]) == 'p' && lower(extension[2]) == 'p';
}

// "config.json" beside the first enclosing component named "*.app", walking up from the
// executable's own path; the walk ends at the first such component.
std::optional<fs::path> config_beside_app_bundle(const fs::path& executable) {
  for (fs::path current = executable; !current.empty(); current = current.parent_path()) {
    if (has_app_extension(current)) {
      fs::path candidate = current.parent_path() / "config.json";
      if (is_regular_candidate(candidate)) return candidate;
      return std::nullopt;
    }
    if (current == current.parent_path()) break;
  }
  return std::nullopt;
}

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::string current;
  for (char c : all) {
    if (c == '\0') {
      arguments.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

std::optional<fs::path> process_executable() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> config_path_from_arguments(const std::vector<std::string>& arguments) {
  constexpr std::string_view kJoinedForms[] = {"--config=", "--config-path="};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Text that is not UTF-8 matches no option.
    if (!is_valid_utf8(argument)) continue;
    if (argument == "--config" || argument == "--config-path") {
      if (i + 1 < arguments.size()) return arguments[i + 1];
      return std::nullopt;
    }
    for (std::string_view form : kJoinedForms) {
      if (argument.starts_with(form)) return argument.substr(form.size());
    }
  }
  return std::nullopt;
}

Config load_config_from(const ConfigLookupInputs& inputs,
                        const std::function<void(const std::string&)>& print_line) {
  if (auto option_path = config_path_from_arguments(inputs.arguments)) {
    auto read = read_config_file(fs::path(*option_path));
    if (read) return read.value();
    print_line("Failed to read config.json from " + decode_utf8_lossy(*option_path) + ": " +
               read.error() + ", using default config");
    return default_config();
  }

  // Rules 2 to 4: the first existing candidate is the file, whether or not it reads. In the working
  // folder even a folder of that name is the one meant, and is named as a folder.
  std::optional<std::pair<fs::path, std::string>> found;  // path to read, path as reported
  if (fs::path here = inputs.working_directory / "config.json"; exists_in_any_form(here)) {
    found.emplace(here, "config.json");
  } else if (inputs.executable) {
    fs::path beside = inputs.executable->parent_path() / "config.json";
    if (is_regular_candidate(beside)) {
      found.emplace(beside, beside.string());
    } else if (auto in_bundle = config_beside_app_bundle(*inputs.executable)) {
      found.emplace(*in_bundle, in_bundle->string());
    }
  }
  if (!found) {
    print_line("config.json not found, using default config");
    return default_config();
  }
  auto read = read_config_file(found->first);
  if (read) return read.value();
  print_line("config.json not found or invalid at " + decode_utf8_lossy(found->second) + ": " +
             read.error() + ", using default config");
  return default_config();
}

Config load_config(Shell& shell) {
  ConfigLookupInputs inputs;
  inputs.arguments = process_arguments();
  inputs.executable = process_executable();
  return load_config_from(inputs, [&shell](const std::string& line) { shell.print_out(line); });
}

const Config& CONFIG(Shell& shell) {
  // A function-local static: initialised once, other threads wait for the first load.
  static const Config config = load_config(shell);
  return config;
}

}  // namespace querrin
