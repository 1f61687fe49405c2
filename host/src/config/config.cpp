#include "config/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "config/json_values.h"
#include "config/utf8.h"

// The server's default account; the values are build settings (empty unless the build sets them).
#ifndef QUERRIN_DEFAULT_USERNAME
#define QUERRIN_DEFAULT_USERNAME ""
#endif
#ifndef QUERRIN_DEFAULT_PASSWORD
#define QUERRIN_DEFAULT_PASSWORD ""
#endif

namespace querrin {
namespace {

using json::Cursor;
using json::FieldSpec;

template <class Record>
FieldSpec<Record> text_field(std::string_view key, std::string Record::*member) {
  return {key, false, [member](Cursor& c, Record& r) { r.*member = json::read_text(c); }};
}

HotKeyItem read_hot_key_item(Cursor& cursor) {
  static const std::vector<FieldSpec<HotKeyItem>> fields = {
      text_field("name", &HotKeyItem::name),
      text_field("hot_key", &HotKeyItem::hot_key),
      text_field("param", &HotKeyItem::param),
  };
  return json::read_record(cursor, "struct HotKeyItem", fields);
}

const std::vector<FieldSpec<Config>>& config_fields() {
  static const std::vector<FieldSpec<Config>> fields = {
      text_field("server_name", &Config::server_name),
      text_field("username", &Config::username),
      text_field("password", &Config::password),
      {"last_password_change", false,
       [](Cursor& c, Config& r) { r.last_password_change = json::read_i64(c); }},
      {"port_https", false, [](Cursor& c, Config& r) { r.port_https = json::read_u16(c); }},
      {"port_http", false, [](Cursor& c, Config& r) { r.port_http = json::read_u16(c); }},
      {"drive_list", true,
       [](Cursor& c, Config& r) {
         r.drive_list = json::read_optional<std::vector<std::string>>(
             c, [](Cursor& list) { return json::read_list<std::string>(list, json::read_text); });
       }},
      {"hot_keys", true,
       [](Cursor& c, Config& r) {
         r.hot_keys = json::read_optional<std::vector<HotKeyItem>>(
             c, [](Cursor& list) { return json::read_list<HotKeyItem>(list, read_hot_key_item); });
       }},
      {"open_link_after_boot", false,
       [](Cursor& c, Config& r) { r.open_link_after_boot = json::read_boolean(c); }},
      {"max_batch", false, [](Cursor& c, Config& r) { r.max_batch = json::read_u64(c); }},
  };
  return fields;
}

std::string system_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
         ")";
}

// Larger than any configuration; a bigger "file" is refused before it is read.
constexpr std::size_t kMaxConfigBytes = 16 * 1024 * 1024;

// What a path names when it is not a regular file, in words for the line about it.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an unknown kind of file";
}

Result<> check_regular(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return fail(kind_of(info.st_mode) + ", not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxConfigBytes) {
    return fail("the file is larger than 16 MiB");
  }
  return {};
}

// Only a regular file is read: a FIFO nobody writes to would block the start for ever and a
// device such as /dev/zero never ends. The kind is checked before opening (opening a device may
// act on it) and again on the opened file, which non-blocking opening keeps from waiting.
Result<std::string> read_whole_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(system_error_text(errno));
  if (auto regular = check_regular(info); !regular) return fail(regular.error());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(system_error_text(errno));
  if (::fstat(fd, &info) != 0) {
    const int error_number = errno;
    ::close(fd);
    return fail(system_error_text(error_number));
  }
  if (auto regular = check_regular(info); !regular) {
    ::close(fd);
    return fail(regular.error());
  }
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kMaxConfigBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      ::close(fd);
      return fail(system_error_text(error_number));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // A file that grew past the bound while it was read.
  if (bytes.size() > kMaxConfigBytes) return fail("the file is larger than 16 MiB");
  return bytes;
}

}  // namespace

Config default_config() {
  Config config;
  config.server_name = "server";
  config.username = QUERRIN_DEFAULT_USERNAME;
  config.password = QUERRIN_DEFAULT_PASSWORD;
  config.last_password_change = 0;
  config.port_https = 443;
  config.port_http = 80;
  config.drive_list = std::vector<std::string>{"C:", "D:"};
  config.hot_keys = std::nullopt;
  config.open_link_after_boot = true;
  config.max_batch = 10;
  return config;
}

Result<Config> parse_config_text(std::string_view text) {
  Cursor cursor(text);
  try {
    Config config = json::read_record(cursor, "struct Config", config_fields());
    if (cursor.skip_whitespace()) throw cursor.failure_at_peek("trailing characters");
    return config;
  } catch (const json::ReadFailure& failure) {
    return fail(json::describe(cursor, failure));
  }
}

Result<Config> read_config_file(const std::filesystem::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return fail(bytes.error());
  if (!is_valid_utf8(bytes.value())) return fail("stream did not contain valid UTF-8");
  return parse_config_text(bytes.value());
}

}  // namespace querrin
