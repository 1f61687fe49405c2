// The strict configuration reader: accepted shapes, and the exact description (with its place)
// of every kind of rejected file.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace querrin {
namespace {

// A complete record in the array form; single-line, so columns are byte offsets.
const std::string kArray = R"(["s","u","p",0,443,80,null,null,true,10])";

// Puts hot_keys_member unchanged between the last value and the closing brace, so it must be empty
// or bring its own leading comma. The fixed part is 149 bytes long, which puts the member's first
// character at column 150. The columns in the cases built with this function are counted from
// there, and one digit more in these values would shift them all. With "," alone the brace lands
// on column 151, the place that trailing_comma_object expects.
std::string object_with(const std::string& hot_keys_member) {
  return R"({"server_name":"s","username":"u","password":"p","last_password_change":-5,)"
         R"("port_https":443,"port_http":80,"open_link_after_boot":false,"max_batch":7)" +
         hot_keys_member + "}";
}

// One text that must be refused and the complete message it must give. The message is compared as
// a whole, so wording, quoted value and place are all fixed by it.
struct RejectCase {
  // Becomes part of the test's name through the lambda at the end of each list, so it may hold
  // only letters, digits and underscores and must be unique within its list.
  const char* name;
  std::string text;
  // Lines count from 1. A column is the number of bytes consumed on the line so far, which is why
  // it can be 0 at the start of a text or just after a line break.
  std::string error;
};

// Carries no state of its own; the lists below feed it, grouped by the kind of problem.
class RejectedConfig : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedConfig, DescribesTheFirstProblemWithItsPlace) {
  const auto& c = GetParam();
  auto result = parse_config_text(c.text);
  // Ends the test when the text was accepted, so the next line compares a message only when there
  // is one.
  ASSERT_FALSE(result.ok()) << "accepted: " << c.text;
  EXPECT_EQ(result.error(), c.error) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, RejectedConfig,
    ::testing::Values(
        RejectCase{"empty", "", "EOF while parsing a value at line 1 column 0"},
        RejectCase{"only_blanks", " \n\t", "EOF while parsing a value at line 2 column 1"},
        RejectCase{"byte_order_mark", "\xEF\xBB\xBF" + kArray, "expected value at line 1 column 1"},
        RejectCase{"trailing_text", kArray + " x", "trailing characters at line 1 column 42"},
        RejectCase{"second_value", kArray + "\n" + kArray,
                   "trailing characters at line 2 column 1"},
        RejectCase{"form_feed_is_not_blank", kArray + "\f",
                   "trailing characters at line 1 column 41"},
        RejectCase{"unclosed_object", R"({"server_name":"s")",
                   "EOF while parsing an object at line 1 column 18"},
        RejectCase{"trailing_comma_object", object_with(","),
                   "trailing comma at line 1 column 151"},
        RejectCase{"trailing_comma_array", R"(["s","u","p",0,443,80,null,null,true,10,])",
                   "trailing comma at line 1 column 41"},
        RejectCase{"missing_colon", R"({"server_name" "s"})", "expected `:` at line 1 column 16"},
        RejectCase{"key_not_text", R"({server_name:1})", "key must be a string at line 1 column 2"},
        RejectCase{"bad_literal", R"(["s","u","p",0,443,80,nul,null,true,10])",
                   "expected ident at line 1 column 26"},
        RejectCase{"leading_zero", R"(["s","u","p",0,443,080,null,null,true,10])",
                   "invalid number at line 1 column 21"},
        RejectCase{"raw_line_break_in_text", "[\"s\n\"]",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 2 "
                   "column 0"},
        RejectCase{"bad_escape", R"(["s\q"])", "invalid escape at line 1 column 5"},
        RejectCase{"lone_surrogate", R"(["\udc00"])",
                   "lone leading surrogate in hex escape at line 1 column 8"},
        RejectCase{"unterminated_text", R"(["s)", "EOF while parsing a string at line 1 column 3"},
        RejectCase{"huge_exponent", R"(["s","u","p",0,443,1e999,null,null,true,10])",
                   "number out of range at line 1 column 24"},
        RejectCase{"bad_value_in_skipped_member", R"({"extra":[1,}])",
                   "expected value at line 1 column 13"}),
    [](const auto& info) { return std::string(info.param.name); });

// Well-formed JSON of the wrong shape. A value of the wrong type is placed at its last byte: null
// in columns 6 to 9 is reported at 9. A missing field or a short array shows only at the closing
// bracket, so nine values give column 37. A surplus value is reported where it starts, column 41
// for the eleventh. A repeated key is refused before its value is read, even if both are null;
// blanks after it are counted, so a key ending at column 26 with one blank behind it gives 27.
INSTANTIATE_TEST_SUITE_P(
    Shape, RejectedConfig,
    ::testing::Values(
        RejectCase{"text_instead_of_record", R"("x")",
                   "invalid type: string \"x\", expected struct Config at line 1 column 3"},
        RejectCase{"number_instead_of_record", "12",
                   "invalid type: integer `12`, expected struct Config at line 1 column 2"},
        RejectCase{"null_instead_of_record", "null",
                   "invalid type: null, expected struct Config at line 1 column 4"},
        RejectCase{"nine_values", R"(["s","u","p",0,443,80,null,null,true])",
                   "invalid length 9, expected struct Config with 10 elements at line 1 column 37"},
        RejectCase{"eleven_values", R"(["s","u","p",0,443,80,null,null,true,10,1])",
                   "trailing characters at line 1 column 41"},
        RejectCase{"empty_object", "{}", "missing field `server_name` at line 1 column 2"},
        RejectCase{"key_case_matters",
                   R"({"Server_name":"s","username":"u","password":"p","last_password_change":0,)"
                   R"("port_https":443,"port_http":80,"open_link_after_boot":true,"max_batch":1})",
                   "missing field `server_name` at line 1 column 148"},
        RejectCase{"repeated_key", R"({"password":"a","password" :"b"})",
                   "duplicate field `password` at line 1 column 27"},
        RejectCase{"repeated_null_list", R"({"hot_keys":null,"hot_keys":null})",
                   "duplicate field `hot_keys` at line 1 column 27"},
        RejectCase{"null_for_required", R"(["s",null,"p",0,443,80,null,null,true,10])",
                   "invalid type: null, expected a string at line 1 column 9"},
        RejectCase{"number_for_text", "{\n  \"server_name\": 5\n}",
                   "invalid type: integer `5`, expected a string at line 2 column 18"},
        RejectCase{"text_for_boolean", R"(["s","u","p",0,443,80,null,null,"yes",10])",
                   "invalid type: string \"yes\", expected a boolean at line 1 column 37"},
        RejectCase{"drive_list_not_list", R"(["s","u","p",0,443,80,"C:",null,true,10])",
                   "invalid type: string \"C:\", expected a sequence at line 1 column 26"},
        RejectCase{"drive_list_item_not_text", R"(["s","u","p",0,443,80,["C:",1],null,true,10])",
                   "invalid type: integer `1`, expected a string at line 1 column 29"}),
    [](const auto& info) { return std::string(info.param.name); });

// How a number is written decides its type before its range is checked. A fraction or exponent
// makes it floating point even when its value is whole, so 80.0 and 8e1 are wrong types for a
// port, whereas 70000 is an integer with a wrong value. Integers past 64 bits and minus zero turn
// into floating point too. 9223372036854775808 still fits an unsigned 64-bit integer, so for the
// signed field it is an invalid value and not an invalid type. Quoted fractions keep plain digits
// at 0.0000125 but switch to an exponent at 1.25e-6.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RejectedConfig,
    ::testing::Values(
        RejectCase{"port_out_of_range", R"(["s","u","p",0,443,70000,null,null,true,10])",
                   "invalid value: integer `70000`, expected u16 at line 1 column 24"},
        RejectCase{"port_with_fraction", R"(["s","u","p",0,443,80.0,null,null,true,10])",
                   "invalid type: floating point `80.0`, expected u16 at line 1 column 23"},
        RejectCase{"port_with_exponent", R"(["s","u","p",0,443,8e1,null,null,true,10])",
                   "invalid type: floating point `80.0`, expected u16 at line 1 column 22"},
        RejectCase{"negative_batch", R"(["s","u","p",0,443,80,null,null,true,-1])",
                   "invalid value: integer `-1`, expected u64 at line 1 column 39"},
        RejectCase{"batch_past_64_bits",
                   R"(["s","u","p",0,443,80,null,null,true,18446744073709551616])",
                   "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 "
                   "column 57"},
        RejectCase{"minus_zero", R"(["s","u","p",-0,443,80,null,null,true,10])",
                   "invalid type: floating point `-0.0`, expected i64 at line 1 column 15"},
        RejectCase{
            "time_past_signed_range",
            R"(["s","u","p",9223372036854775808,443,80,null,null,true,10])",
            "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 32"},
        RejectCase{"small_fraction", R"(["s","u","p",0,443,80,null,null,true,0.00000125])",
                   "invalid type: floating point `1.25e-6`, expected u64 at line 1 column 47"},
        RejectCase{"plain_small_fraction", R"(["s","u","p",0,443,80,null,null,true,0.0000125])",
                   "invalid type: floating point `0.0000125`, expected u64 at line 1 column 46"},
        RejectCase{"fraction_without_digits", R"(["s","u","p",0,443,80.,null,null,true,10])",
                   "invalid number at line 1 column 23"}),
    [](const auto& info) { return std::string(info.param.name); });

// Decimal numbers whose nearest double differs from the significand times a power of ten: a
// refusal quotes each as written, since the reader rounds them correctly.
INSTANTIATE_TEST_SUITE_P(
    CorrectlyRoundedNumbers, RejectedConfig,
    ::testing::Values(
        RejectCase{"tiny_below_normal", R"(["s","u","p",0,443,3e-40,null,null,true,10])",
                   "invalid type: floating point `3e-40`, expected u16 at line 1 column 24"},
        RejectCase{"large_exponent", R"(["s","u","p",0,443,3e25,null,null,true,10])",
                   "invalid type: floating point `3e25`, expected u16 at line 1 column 23"},
        RejectCase{"two_digits_large", R"(["s","u","p",0,443,80,null,null,true,15e40])",
                   "invalid type: floating point `1.5e41`, expected u64 at line 1 column 42"},
        RejectCase{"near_double_maximum", R"(["s","u","p",0,443,80,null,null,true,9e300])",
                   "invalid type: floating point `9e300`, expected u64 at line 1 column 42"},
        RejectCase{"small_negative_exponent", R"(["s","u","p",0,443,80,null,null,true,1e-30])",
                   "invalid type: floating point `1e-30`, expected u64 at line 1 column 42"},
        RejectCase{"fraction_and_exponent", R"(["s","u","p",0,443,80,null,null,true,5.7e-99])",
                   "invalid type: floating point `5.7e-99`, expected u64 at line 1 column 44"},
        RejectCase{"smallest_normal",
                   R"(["s","u","p",0,443,80,null,null,true,2.2250738585072011e-308])",
                   "invalid type: floating point `2.225073858507201e-308`, expected u64 at line 1 "
                   "column 60"},
        RejectCase{"long_integer_part",
                   R"(["s","u","p",0,443,80,null,null,true,9007199254740993e10])",
                   "invalid type: floating point `9.007199254740994e25`, expected u64 at line 1 "
                   "column 56"},
        RejectCase{"past_double_maximum", R"(["s","u","p",0,443,80,null,null,true,1.8e308])",
                   "number out of range at line 1 column 44"},
        RejectCase{"below_smallest_double", R"(["s","u","p",0,443,80,null,null,true,1e-400])",
                   "invalid type: floating point `0.0`, expected u64 at line 1 column 43"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rules one level down, where each hot key may be an object or an array of three. The
// member's comma is column 150, its key fills 151 to 160, the colon is 161 and the list opens at
// 162, so the first item starts at 163; that is the column given for the bare 5. In
// item_four_values the items start at 164, 168, 172 and 176, and the fourth is reported where it
// starts. An item with two values is refused at its closing bracket, column 187.
INSTANTIATE_TEST_SUITE_P(
    HotKeyItems, RejectedConfig,
    ::testing::Values(
        RejectCase{"item_without_param",
                   object_with(R"(,"hot_keys":[{"name":"default_page","hot_key":"ctrl+k"}])"),
                   "missing field `param` at line 1 column 204"},
        RejectCase{
            "item_two_values", object_with(R"(,"hot_keys":[["default_page","ctrl+k"]])"),
            "invalid length 2, expected struct HotKeyItem with 3 elements at line 1 column 187"},
        RejectCase{"item_four_values", object_with(R"(,"hot_keys":[["a","b","c","d"]])"),
                   "trailing characters at line 1 column 176"},
        RejectCase{"item_not_record", object_with(R"(,"hot_keys":[5])"),
                   "invalid type: integer `5`, expected struct HotKeyItem at line 1 column 163"},
        RejectCase{"item_repeated_key", object_with(R"(,"hot_keys":[{"name":"a","name":"b"}])"),
                   "duplicate field `name` at line 1 column 180"},
        RejectCase{"item_field_not_text",
                   object_with(R"(,"hot_keys":[{"name":"a","hot_key":true,"param":"p"}])"),
                   "invalid type: boolean `true`, expected a string at line 1 column 188"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the numeric fields to the ends of their ranges and mixes both forms of a hot key in one
// list. The object form gives its keys out of order and with an unknown one among them; the array
// form relies on the order name, hot_key, param.
TEST(ConfigReader, ReadsEveryFieldOfTheObjectForm) {
  auto result = parse_config_text(
      R"({"server_name":"srv \"x\" \u00e9\ud83d\ude00","username":"u","password":"p",)"
      R"("last_password_change":-9223372036854775808,"port_https":65535,"port_http":0,)"
      R"("drive_list":["C:","E:"],"hot_keys":[{"param":"http://localhost/","name":"default_page",)"
      R"("hot_key":"ctrl+alt+k","extra":1},["current_path","alt+`","localhost/search"]],)"
      R"("open_link_after_boot":false,"max_batch":18446744073709551615})");
  ASSERT_TRUE(result.ok()) << result.error();
  const Config& config = result.value();
  EXPECT_EQ(config.server_name, "srv \"x\" \xC3\xA9\xF0\x9F\x98\x80");
  // The lowest signed 64-bit value has no positive counterpart, so a reader that parsed the digits
  // as signed and negated them afterwards would fail here.
  EXPECT_EQ(config.last_password_change, INT64_MIN);
  EXPECT_EQ(config.port_https, 65535);
  EXPECT_EQ(config.port_http, 0);
  EXPECT_EQ(config.drive_list, (std::vector<std::string>{"C:", "E:"}));
  // The list is optional, and the comparison below dereferences it, so the test must end here if
  // it is absent.
  ASSERT_TRUE(config.hot_keys.has_value());
  EXPECT_EQ(*config.hot_keys,
            (std::vector<HotKeyItem>{{"default_page", "ctrl+alt+k", "http://localhost/"},
                                     {"current_path", "alt+`", "localhost/search"}}));
  EXPECT_FALSE(config.open_link_after_boot);
  // The largest value that stays an integer; one more is read as floating point and refused, as
  // batch_past_64_bits shows.
  EXPECT_EQ(config.max_batch, UINT64_MAX);
}

TEST(ConfigReader, SkipsUnknownKeysWhateverTheyHold) {
  auto result = parse_config_text(object_with(
      R"(,"extra":{"a":[1,-2.5e3,{"b":[[],{}]},"\ud800 unpaired is fine here",null,true]})"));
  ASSERT_TRUE(result.ok()) << result.error();
  // The 7 and the -5 come from the fixed part of object_with(), so the known members ahead of the
  // skipped one are shown to be intact.
  EXPECT_EQ(result.value().max_batch, 7u);
  EXPECT_EQ(result.value().last_password_change, -5);
}

TEST(ConfigReader, ToleratesDeepNestingInSkippedValues) {
  // One hundred thousand arrays inside each other. Skipping them with a function call for each
  // level could exhaust the stack, so any change to the skipping must keep its depth off the call
  // stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto result = parse_config_text(object_with(",\"extra\":" + deep));
  ASSERT_TRUE(result.ok()) << result.error();
}

// A missing list and one given as null both leave the optional empty, while [] gives a list that
// is present with no elements. Code that uses the record can therefore tell "not configured" from
// "configured as none".
TEST(ConfigReader, TellsAbsentListsFromEmptyOnes) {
  struct Case {
    std::string member;
    std::optional<std::vector<HotKeyItem>> hot_keys;
    std::optional<std::vector<std::string>> drive_list;
  };
  // Each member text starts with its own comma, as object_with() requires; the empty one leaves
  // both keys out.
  const Case cases[] = {
      {"", std::nullopt, std::nullopt},
      {R"(,"hot_keys":null,"drive_list":null)", std::nullopt, std::nullopt},
      {R"(,"hot_keys":[],"drive_list":[])", std::vector<HotKeyItem>{}, std::vector<std::string>{}},
  };
  for (const auto& c : cases) {
    auto result = parse_config_text(object_with(c.member));
    ASSERT_TRUE(result.ok()) << c.member << ": " << result.error();
    EXPECT_EQ(result.value().hot_keys, c.hot_keys) << c.member;
    EXPECT_EQ(result.value().drive_list, c.drive_list) << c.member;
  }
}

// The array form has no keys, so position alone assigns the fields: server_name, username,
// password, last_password_change, port_https, port_http, drive_list, hot_keys,
// open_link_after_boot, max_batch. Spaces, tabs, carriage returns and line breaks are accepted on
// either side of the record.
TEST(ConfigReader, ReadsTheArrayFormWithSurroundingBlanks) {
  auto result = parse_config_text(" \r\n\t[\"s\",\"u\",\"p\",1,2,3,[\"X:\"],[],true,4]\n ");
  ASSERT_TRUE(result.ok()) << result.error();
  const Config& config = result.value();
  EXPECT_EQ(config.server_name, "s");
  // The three numbers 1, 2, 3 differ so that a swap of neighbouring fields would show: 1 is
  // last_password_change, 2 the HTTPS port and 3 the HTTP port.
  EXPECT_EQ(config.port_https, 2);
  EXPECT_EQ(config.port_http, 3);
  EXPECT_EQ(config.drive_list, std::vector<std::string>{"X:"});
  // The optional is compared with a list directly, which holds only if it has a value; an absent
  // list would fail even against an empty one.
  EXPECT_EQ(config.hot_keys, std::vector<HotKeyItem>{});
  EXPECT_EQ(config.max_batch, 4u);
}

// The lookup tests compare their fallback with default_config() itself and would pass whatever it
// held; the values are pinned here instead.
TEST(ConfigReader, DefaultRecordHoldsTheBuiltInValues) {
  const Config config = default_config();
  EXPECT_EQ(config.server_name, "server");
  EXPECT_EQ(config.last_password_change, 0);
  EXPECT_EQ(config.port_https, 443);
  EXPECT_EQ(config.port_http, 80);
  EXPECT_EQ(config.drive_list, (std::vector<std::string>{"C:", "D:"}));
  // The built-in record leaves the hot keys absent rather than empty, the same state a file gives
  // by omitting the key.
  EXPECT_FALSE(config.hot_keys.has_value());
  EXPECT_TRUE(config.open_link_after_boot);
  EXPECT_EQ(config.max_batch, 10u);
}

}  // namespace
}  // namespace querrin
