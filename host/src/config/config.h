#pragma once
// The host's configuration record, read from config.json. Only `hot_keys` is acted on; the other
// fields are read and checked like the rest because the file mirrors the server's settings.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.h"

namespace querrin {

struct HotKeyItem {
  std::string name;     // the kind of action: "default_page" or "current_path"
  std::string hot_key;  // shortcut text, e.g. "ctrl+alt+k"
  std::string param;    // address whose path after "localhost" is the route to open
  bool operator==(const HotKeyItem&) const = default;
};

// Value-initialised it is not the default record (see default_config); optional lists are
// absent then, which differs from empty.
struct Config {
  std::string server_name;
  std::string username;
  std::string password;
  std::int64_t last_password_change = 0;
  std::uint16_t port_https = 0;
  std::uint16_t port_http = 0;
  std::optional<std::vector<std::string>> drive_list;
  std::optional<std::vector<HotKeyItem>> hot_keys;
  bool open_link_after_boot = false;
  std::uint64_t max_batch = 0;
  bool operator==(const Config&) const = default;
};

Config default_config();

// Parses the text of a configuration file: one JSON value, an object or an array of ten values.
// The error text is the reader's description with its place ("... at line L column C").
Result<Config> parse_config_text(std::string_view text);

// Reads one regular file of at most 16 MiB whole and parses it; the error text is the system's for
// an unreadable file, names what the path is when it is not a regular file (never waiting on a
// FIFO or reading a device), and is "stream did not contain valid UTF-8" for bytes that are not
// UTF-8.
Result<Config> read_config_file(const std::filesystem::path& path);

}  // namespace querrin
