// Reading a posted page message: the key decides before the arguments are touched, and the
// arguments' nesting is bounded before they are parsed.
#include "bridge/page_message.h"

#include <gtest/gtest.h>

#include <map>

namespace querrin {
namespace {

// The wrong keys below include this text with a space added, so the comparison must be exact,
// without trimming.
constexpr const char* kKey = "run-key";

// A message whose fields are plain texts; it counts how often its arguments are read.
struct RecordingMessage {
  std::map<std::string, std::string> texts;
  // No value here stands for arguments that could not be written out as text; the "unwritable"
  // case uses it.
  std::optional<std::string> args = "{}";
  int args_reads = 0;

  // Both functions capture this object, so the message must outlive the PostedMessage made from
  // it.
  PostedMessage posted() {
    return {[this](const char* field) -> std::optional<std::string> {
              auto found = texts.find(field);
              if (found == texts.end()) return std::nullopt;
              return found->second;
            },
            [this] {
              ++args_reads;
              return args;
            }};
  }
};

// The outer object counts as one level: depth 3 gives {"a":[[]]}. Depth must be at least 2 for
// valid JSON, since 1 leaves "a" without a value.
std::string nested_arrays(int depth) {
  return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// A wrong key is not an error at this stage: the call comes back with the key as sent and empty
// arguments, and dispatch refuses it later. The 200000 levels would be refused if they were
// examined.
TEST(PageMessage, AnotherKeyIsRefusedBeforeTheArgumentsAreRead) {
  const char* wrong_keys[] = {"", "guess", "run-key "};
  for (const char* key : wrong_keys) {
    RecordingMessage message{{{"key", key}, {"cmd", "plugin:app|name"}}, nested_arrays(200000)};
    auto call = read_page_message(message.posted(), kKey, "main", kAppOrigin);
    ASSERT_TRUE(call) << key;
    EXPECT_EQ(message.args_reads, 0) << key;
    EXPECT_EQ(call.value().key, key);
    EXPECT_EQ(call.value().cmd, "plugin:app|name");
    EXPECT_EQ(call.value().args, Json::object()) << key;
  }
  // A message without a key field is treated like one with an empty key.
  RecordingMessage keyless{{{"cmd", "exit_for_relaunch"}}};
  auto call = read_page_message(keyless.posted(), kKey, "main", kAppOrigin);
  ASSERT_TRUE(call);
  EXPECT_EQ(keyless.args_reads, 0);
  EXPECT_EQ(call.value().key, "");
}

// Arguments that are not an object become an empty object, while nesting past the bound or
// unwritable arguments refuse the call. The expected value at the bound is written with 64, so
// changing kMaxPageArgsNesting fails that case. Brackets inside text must not count, even after an
// escaped quote.
TEST(PageMessage, TheRunKeyGetsItsArgumentsWithinTheNestingBound) {
  const struct {
    const char* name;
    std::optional<std::string> args;
    std::optional<Json> expected;  // nothing: refused
  } cases[] = {
      {"object", R"({"label":"main","n":[1,{"x":"]]]"}]})",
       Json{{"label", "main"}, {"n", {1, {{"x", "]]]"}}}}}},
      {"not_an_object", "[1,2]", Json::object()},
      {"absent", "null", Json::object()},
      {"at_the_bound", nested_arrays(kMaxPageArgsNesting), Json::parse(nested_arrays(64))},
      {"past_the_bound", nested_arrays(kMaxPageArgsNesting + 1), std::nullopt},
      {"far_past_the_bound", nested_arrays(200000), std::nullopt},
      {"brackets_in_text_do_not_count", "{\"t\":\"" + std::string(500, '[') + "\\\"\"}",
       Json{{"t", std::string(500, '[') + "\""}}},
      {"unwritable", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    RecordingMessage message{{{"key", kKey}, {"cmd", "plugin:event|listen"}}, c.args};
    auto call = read_page_message(message.posted(), kKey, "main", kAppOrigin);
    // Read exactly once, even when the reading fails.
    EXPECT_EQ(message.args_reads, 1) << c.name;
    if (c.expected) {
      ASSERT_TRUE(call) << c.name << ": " << call.error();
      EXPECT_EQ(call.value().args, *c.expected) << c.name;
    } else {
      ASSERT_FALSE(call) << c.name;
      EXPECT_TRUE(call.error().starts_with("Command plugin:event|listen refused: "))
          << call.error();
    }
  }
}

}  // namespace
}  // namespace querrin
