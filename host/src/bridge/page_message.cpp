/*
 * Turns a posted message into a PageCall in stages: the key is compared first, then the argument
 * text is fetched, its nesting measured by a flat scan, and only then is it parsed. Unreadable or
 * too deeply nested arguments give an error. A wrong key gives none: the call comes back with an
 * empty argument object.
 */
#include "bridge/page_message.h"

namespace querrin {

int json_nesting_depth(const std::string& text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character, a quote included
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // The result is then limit + 1, enough for the caller's comparison, and the rest is not
      // scanned.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

Result<PageCall> read_page_message(const PostedMessage& message, const std::string& run_key,
                                   const std::string& window_label, const std::string& origin) {
  PageCall call{window_label, origin, message.text_field("key").value_or(""),
                message.text_field("cmd").value_or(""), Json::object()};
  // Without the empty check, an empty run key would match a message that has no key.
  if (run_key.empty() || call.key != run_key) return call;
  const std::optional<std::string> args = message.args_json();
  if (!args) return fail("Command " + call.cmd + " refused: its arguments cannot be read");
  if (json_nesting_depth(*args, kMaxPageArgsNesting) > kMaxPageArgsNesting) {
    return fail("Command " + call.cmd + " refused: its arguments nest deeper than " +
                std::to_string(kMaxPageArgsNesting) + " levels");
  }
  Json parsed = Json::parse(*args, nullptr, /*allow_exceptions=*/false);
  // Text that fails to parse gives a discarded value, which is no object, so the arguments stay
  // empty.
  if (parsed.is_object()) call.args = std::move(parsed);
  return call;
}

}  // namespace querrin
