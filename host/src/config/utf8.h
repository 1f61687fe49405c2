#pragma once
// UTF-8 checks shared by the configuration reader and the decoding of child-process output.
#include <string>
#include <string_view>

namespace querrin {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes `bytes` as UTF-8, replacing every ill-formed sequence by U+FFFD (maximal subparts, as
// Unicode recommends), so the result is always valid UTF-8.
std::string decode_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace querrin
