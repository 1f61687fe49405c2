// Fuzz target of the configuration reader: any bytes must give a record or a located description,
// never a crash, an escaping exception or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string_view>

#include "config/config.h"
#include "config/utf8.h"

namespace {

void require(bool condition, const char* what, std::string_view input) {
  if (condition) return;
  std::fprintf(stderr, "config reader invariant broken: %s (input of %zu bytes)\n", what,
               input.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = querrin::parse_config_text(text);
  if (result.ok()) {
    const querrin::Config& config = result.value();
    require(querrin::is_valid_utf8(config.server_name) || !querrin::is_valid_utf8(text),
            "decoded text is not UTF-8", text);
    if (config.hot_keys) {
      for (const auto& item : *config.hot_keys) {
        require(querrin::is_valid_utf8(item.hot_key) || !querrin::is_valid_utf8(text),
                "decoded hot key is not UTF-8", text);
      }
    }
  } else {
    static const std::regex located(".+ at line [1-9][0-9]* column [0-9]+");
    require(std::regex_match(result.error(), located), "error without its place", text);
  }
  return 0;
}
