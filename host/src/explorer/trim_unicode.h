#pragma once
// Trimming of Unicode white space (the White_Space property) at both ends of UTF-8 text.
#include <string>
#include <string_view>

namespace querrin {

std::string trim_unicode_whitespace(std::string_view utf8);

}  // namespace querrin
