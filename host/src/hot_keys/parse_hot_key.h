#pragma once
// The host's shortcut grammar: modifiers and one key joined by "+", read case-insensitively.
#include <optional>
#include <string_view>

#include "shell/shortcut.h"

namespace querrin {

// The shortcut a text names, or no value when the text is invalid. The last part that is not a
// modifier decides the key: a later key replaces an earlier one, a later unknown part spoils it.
std::optional<Shortcut> parse_hot_key(std::string_view text);

}  // namespace querrin
