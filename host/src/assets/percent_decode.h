#pragma once
// Percent-decoding of address parts (asset paths, download addresses).
#include <string>
#include <string_view>

namespace querrin {

// Decodes every "%" followed by two hex digits; any other "%" stays as written.
std::string percent_decode(std::string_view text);

}  // namespace querrin
