#pragma once
// Why the global-shortcut facility refuses a shortcut, in the words the registration lines quote.
#include <string>

#include "shell/shortcut.h"

namespace querrin {

enum class ShortcutRefusal {
  AlreadyRegistered,  // another program, or this one, holds the combination
  KeyNotOnLayout,     // no key of the current keyboard layout produces the shortcut's key
};

std::string shortcut_refusal_text(ShortcutRefusal refusal, const Shortcut& shortcut);

}  // namespace querrin
