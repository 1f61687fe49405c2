/*
 * Trims by whole characters, decoding forwards from the front and stepping back over continuation
 * bytes from the end, so no multi-byte character is cut apart.
 */
#include "explorer/trim_unicode.h"

#include <cstddef>

namespace querrin {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the character starting at `at` of valid UTF-8; `length` receives its byte count.
char32_t decode_at(std::string_view s, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The mask keeps the lead byte's payload bits: for E3 80 80 the length is 3, 0x7F >> 3 is 0x0F,
  // and 3 shifted twice by 6 bits gives U+3000, a white space.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length && at + i < s.size(); ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// Needs `end` above 0, or end - 1 would wrap around; the trimming loop ensures it with end >
// begin.
std::size_t start_of_char_before(std::string_view s, std::size_t end) {
  std::size_t at = end - 1;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::string trim_unicode_whitespace(std::string_view s) {
  std::size_t begin = 0, end = s.size(), length = 0;
  while (begin < end && is_white_space(decode_at(s, begin, length))) begin += length;
  while (end > begin) {
    const std::size_t at = start_of_char_before(s, end);
    if (!is_white_space(decode_at(s, at, length))) break;
    end = at;
  }
  return std::string(s.substr(begin, end - begin));
}

}  // namespace querrin
