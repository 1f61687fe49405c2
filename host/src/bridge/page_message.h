#pragma once
// Reading a message the page posted through the script bridge into a call. Any script of the page
// can post one, so nothing of a message is copied before its key is known to be this run's, and
// its arguments' nesting is bounded before they are parsed or copied.
#include <functional>
#include <optional>
#include <string>

#include "shell/page_call.h"
#include "shell/result.h"

namespace querrin {

// Deeper than the program's own calls ever go; a deeper message is refused.
inline constexpr int kMaxPageArgsNesting = 64;

// A posted message as the shell reads it, one field at a time.
struct PostedMessage {
  // A top-level field ("key", "cmd") when it is a string, else nothing.
  std::function<std::optional<std::string>(const char* field)> text_field;
  // The JSON text of the "args" field (any JSON value), or nothing when it cannot be written out.
  std::function<std::optional<std::string>()> args_json;
};

// The call `message` makes from `window_label`'s page at `origin`. Its arguments (an object, else
// none) are read only when its key is `run_key`: a call with another key goes on without them, to
// be refused by the dispatcher. An error refuses the call when its arguments cannot be read or
// nest deeper than kMaxPageArgsNesting.
Result<PageCall> read_page_message(const PostedMessage& message, const std::string& run_key,
                                   const std::string& window_label, const std::string& origin);

// How deep arrays and objects nest in a JSON text (0 for a scalar), counted without recursion and
// without parsing; stops counting past `limit`.
int json_nesting_depth(const std::string& text, int limit);

}  // namespace querrin
