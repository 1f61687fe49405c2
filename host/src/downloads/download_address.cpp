/*
 * Slices a URI with string views to tell whether its query carries the token parameter and which
 * file name its path ends in; both functions split at the raw delimiters and decode afterwards, so
 * an encoded "%26" or "%2F" never splits a piece.
 */
#include "downloads/download_address.h"

#include <cctype>

#include "assets/percent_decode.h"

namespace querrin {
namespace {

std::string_view without_fragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

bool carries_access_token(std::string_view uri) {
  uri = without_fragment(uri);
  const std::size_t question = uri.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = uri.substr(question + 1);
  constexpr std::string_view kName = "authorization";
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // A pair without "=" counts whole as a name: find gives npos and substr then takes everything.
    std::string name = percent_decode(pair.substr(0, pair.find('=')));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == kName) return true;
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return false;
}

std::string file_name_of_address(std::string_view uri) {
  uri = without_fragment(uri);
  uri = uri.substr(0, uri.find('?'));
  if (const std::size_t scheme = uri.find("://"); scheme != std::string_view::npos) {
    uri.remove_prefix(scheme + 3);
    const std::size_t path = uri.find('/');
    // An address with no path after its host gives an empty name, not the host's; "/a/b.txt" gives
    // "b.txt".
    uri = path == std::string_view::npos ? std::string_view() : uri.substr(path);
  }
  return percent_decode(uri.substr(uri.rfind('/') + 1));
}

}  // namespace querrin
