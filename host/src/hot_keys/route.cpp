/*
 * Cuts the page's route out of an address by plain text search, and packs a folder path into JSON
 * and then Base64.
 */
#include "hot_keys/route.h"

#include <algorithm>

#include "shell/json.h"

namespace querrin {

std::string extract_route(std::string_view param) {
  const auto host = param.find("localhost");
  if (host == std::string_view::npos) return "/";
  const auto slash = param.find('/', host);
  if (slash == std::string_view::npos) return "/";
  return std::string(param.substr(slash));
}

std::string folder_search_params(std::string_view folder) {
  std::string path(folder);
  std::replace(path.begin(), path.end(), '/', '\\');
  const Json object = {{"path", path}};
  // Non-ASCII stays as UTF-8; ill-formed bytes (never produced by the lookup) become U+FFFD.
  return base64_encode(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The last group may hold only 1 or 2 bytes: missing bytes count as zero bits, and output
    // places after n become "=". The single byte "M" gives "TQ==".
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      out += j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace querrin
