/*
 * Reads or skips JSON text byte by byte through one shared position, index_, and throws a
 * ReadFailure that carries the offset where the text went wrong. The read functions decode strings
 * and numbers, while the skip functions check only the syntax of values nobody wants. Most of them
 * expect the caller to have consumed the introducing character: the opening quote, the minus sign
 * or the first letter of a literal. Numbers are scanned first and converted from their own text at
 * the end, so number_start_ must stay as read_number set it until scale runs. describe turns a
 * failure's offset into a line and column.
 */
#include "config/json_cursor.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

#include "config/utf8.h"

namespace querrin::json {
namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// True when significand * 10 + digit would not fit 64 bits.
bool overflows_u64(std::uint64_t significand, unsigned digit) {
  // The limit is 18446744073709551615, so after 1844674407370955161 the digit 5 still fits and 6
  // does not. Testing before multiplying keeps the product from wrapping.
  return significand >= kU64Max / 10 && (significand > kU64Max / 10 || digit > kU64Max % 10);
}

// The same test for an exponent's digits: after 214748364 the digit 7 fits and 8 does not.
bool overflows_i32(int value, int digit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  return value >= kMax / 10 && (value > kMax / 10 || digit > kMax % 10);
}

// The end of the text counts as no digit, so the digit loops stop there without a check of their
// own.
bool is_digit(std::optional<unsigned char> c) { return c && *c >= '0' && *c <= '9'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The byte is returned unsigned, so bytes from 0x80 up do not turn negative and pass for control
// characters in the string readers.
std::optional<unsigned char> Cursor::peek() const {
  if (index_ >= text_.size()) return std::nullopt;
  return static_cast<unsigned char>(text_[index_]);
}

std::optional<unsigned char> Cursor::next() {
  auto c = peek();
  if (c) ++index_;
  return c;
}

// Returns the first other byte without consuming it, or nothing at the end of the text.
std::optional<unsigned char> Cursor::skip_whitespace() {
  while (auto c = peek()) {
    if (*c != ' ' && *c != '\n' && *c != '\t' && *c != '\r') return c;
    eat();
  }
  return std::nullopt;
}

// Places the failure at the last byte consumed, for errors found after next() or eat().
ReadFailure Cursor::failure(std::string description) const {
  return {std::move(description), index_};
}

// Places the failure on the byte that was looked at but not consumed, or at the end of the text if
// there is none. In "[1 2]" the unexpected 2 has index 3, so the offset is 4 and the column 4.
ReadFailure Cursor::failure_at_peek(std::string description) const {
  return {std::move(description), std::min(text_.size(), index_ + 1)};
}

// Fills in the current position only for a failure that has none; an offset already set is kept.
ReadFailure Cursor::located(ReadFailure failure) const {
  if (!failure.offset) failure.offset = index_;
  return failure;
}

std::pair<std::size_t, std::size_t> Cursor::line_and_column(std::size_t offset) const {
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// Checks what follows a literal's first letter, such as "ull" for null. Each byte is consumed
// before it is compared, which puts the failure on the wrong byte itself.
void Cursor::expect_literal_rest(std::string_view rest) {
  for (char expected : rest) {
    auto c = next();
    if (!c) throw failure("EOF while parsing a value");
    if (*c != static_cast<unsigned char>(expected)) throw failure("expected ident");
  }
}

// ---- strings ----

std::uint16_t Cursor::read_hex_escape() {
  if (text_.size() - index_ < 4) {
    // Moves to the end first, so that the failure is reported there and not at the start of the
    // incomplete escape.
    index_ = text_.size();
    throw failure("EOF while parsing a string");
  }
  int value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_value(static_cast<unsigned char>(text_[index_ + i]));
    valid = valid && digit >= 0;
    value = value * 16 + (digit < 0 ? 0 : digit);
  }
  // All four characters are consumed before a bad one is reported, so the failure lies after the
  // group whichever digit was wrong.
  index_ += 4;
  if (!valid) throw failure("invalid escape");
  return static_cast<std::uint16_t>(value);
}

// Called after the "u". A unit outside the surrogate range is a whole code point; a leading
// surrogate needs a second escape straight after it.
void Cursor::read_unicode_escape(std::string& out) {
  std::uint16_t unit = read_hex_escape();
  if (unit >= 0xDC00 && unit <= 0xDFFF) throw failure("lone leading surrogate in hex escape");
  if (unit < 0xD800 || unit > 0xDBFF) {
    append_utf8(out, unit);
    return;
  }
  // A leading surrogate must be followed by an escaped trailing one.
  for (unsigned char expected : {'\\', 'u'}) {
    auto c = peek();
    if (!c) throw failure("EOF while parsing a string");
    eat();
    if (*c != expected) throw failure("unexpected end of hex escape");
  }
  const std::uint16_t trail = read_hex_escape();
  if (trail < 0xDC00 || trail > 0xDFFF) throw failure("lone leading surrogate in hex escape");
  // Each half supplies ten bits. For D83D and DE00 these are 0x3D and 0x200, which join to 0xF600
  // and give 0x1F600 with the base added.
  append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (trail - 0xDC00)));
}

void Cursor::read_escape(std::string& out) {
  auto c = next();
  if (!c) throw failure("EOF while parsing a string");
  switch (*c) {
    case '"':
      out += '"';
      break;
    case '\\':
      out += '\\';
      break;
    case '/':
      out += '/';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'u':
      read_unicode_escape(out);
      break;
    default:
      throw failure("invalid escape");
  }
}

// Starts after the opening quote and consumes the closing one. Bytes from 0x80 up are copied as
// they stand, so UTF-8 text keeps its encoding.
std::string Cursor::read_string() {
  std::string out;
  while (true) {
    auto c = peek();
    if (!c) throw failure("EOF while parsing a string");
    eat();
    if (*c == '"') return out;
    if (*c == '\\') {
      read_escape(out);
    } else if (*c < 0x20) {
      throw failure("control character (\\u0000-\\u001F) found while parsing a string");
    } else {
      out += static_cast<char>(*c);
    }
  }
}

// Must accept the same escape letters as read_escape, or a string would be valid when read and
// refused when skipped.
void Cursor::skip_escape() {
  auto c = next();
  if (!c) throw failure("EOF while parsing a string");
  switch (*c) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return;
    // A skipped value is not decoded, so surrogate pairing is not checked.
    case 'u':
      read_hex_escape();
      return;
    default:
      throw failure("invalid escape");
  }
}

void Cursor::skip_string() {
  while (true) {
    auto c = peek();
    if (!c) throw failure("EOF while parsing a string");
    eat();
    if (*c == '"') return;
    if (*c == '\\') {
      skip_escape();
    } else if (*c < 0x20) {
      throw failure("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
}

// ---- numbers ----

Number Cursor::read_number(bool positive) {
  // Set after the minus sign, which the caller has consumed: scale converts the text without its
  // sign and applies the sign itself.
  number_start_ = index_;
  auto first = next();
  if (!first) throw failure("EOF while parsing a value");
  if (*first == '0') {
    if (is_digit(peek())) throw failure_at_peek("invalid number");  // one leading zero only
    return finish_number(positive, 0);
  }
  if (*first < '1' || *first > '9') throw failure("invalid number");
  std::uint64_t significand = *first - '0';
  while (is_digit(peek())) {
    const unsigned digit = *peek() - '0';
    // The digit that does not fit is still unread, so read_long_integer counts it with the rest.
    if (overflows_u64(significand, digit)) return read_long_integer(positive, significand);
    eat();
    significand = significand * 10 + digit;
  }
  return finish_number(positive, significand);
}

// Picks the representation by what follows the integer digits: a point or an exponent makes it
// floating point, otherwise the sign and size decide.
Number Cursor::finish_number(bool positive, std::uint64_t significand) {
  Number number;
  auto c = peek();
  if (c == '.') {
    number.kind = Number::Kind::Float;
    number.float_value = read_fraction(positive, significand, 0);
  } else if (c == 'e' || c == 'E') {
    number.kind = Number::Kind::Float;
    number.float_value = read_exponent(positive, significand, 0);
  } else if (positive) {
    number.unsigned_value = significand;
  } else if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
    // Minus zero and values below the signed range are kept as floating point.
    number.kind = Number::Kind::Float;
    // Negating the double, not the integer, is what keeps the sign of minus zero.
    number.float_value = -static_cast<double>(significand);
  } else {
    number.kind = Number::Kind::Signed;
    // The unsigned subtraction wraps, so 2^63 becomes the smallest signed value without
    // overflowing on the way.
    number.signed_value = static_cast<std::int64_t>(0 - significand);
  }
  return number;
}

// The significand stops growing here and each further digit adds one to the exponent.
// 18446744073709551616 arrives as 1844674407370955161 with its last digit unread and leaves with
// exponent 1.
Number Cursor::read_long_integer(bool positive, std::uint64_t significand) {
  // Digits past 64 bits only scale the value.
  int exponent = 0;
  while (is_digit(peek())) {
    eat();
    ++exponent;
  }
  Number number;
  number.kind = Number::Kind::Float;
  auto c = peek();
  if (c == '.') {
    number.float_value = read_fraction(positive, significand, exponent);
  } else if (c == 'e' || c == 'E') {
    number.float_value = read_exponent(positive, significand, exponent);
  } else {
    number.float_value = scale(positive, significand, exponent);
  }
  return number;
}

// Digits go on extending the significand and each lowers the exponent by one: 12.5 becomes 125
// with exponent -1.
double Cursor::read_fraction(bool positive, std::uint64_t significand, int exponent) {
  eat();  // the decimal point
  int fraction_digits = 0;
  while (is_digit(peek())) {
    const unsigned digit = *peek() - '0';
    if (overflows_u64(significand, digit)) {
      // Only the digits already taken in lower the exponent; those that follow are dropped from
      // the significand and must not shift it.
      return skip_excess_fraction(positive, significand, exponent - fraction_digits);
    }
    eat();
    significand = significand * 10 + digit;
    ++fraction_digits;
  }
  if (fraction_digits == 0) {
    // At least one digit must follow the point, so "1." is refused, with a different text when the
    // input ends there.
    throw failure_at_peek(peek() ? "invalid number" : "EOF while parsing a value");
  }
  auto c = peek();
  if (c == 'e' || c == 'E') return read_exponent(positive, significand, exponent - fraction_digits);
  return scale(positive, significand, exponent - fraction_digits);
}

double Cursor::skip_excess_fraction(bool positive, std::uint64_t significand, int exponent) {
  while (is_digit(peek())) eat();
  auto c = peek();
  if (c == 'e' || c == 'E') return read_exponent(positive, significand, exponent);
  return scale(positive, significand, exponent);
}

double Cursor::read_exponent(bool positive, std::uint64_t significand, int exponent) {
  eat();  // 'e' or 'E'
  bool positive_exponent = true;
  if (peek() == '+') {
    eat();
  } else if (peek() == '-') {
    eat();
    positive_exponent = false;
  }
  auto first = next();
  if (!first) throw failure("EOF while parsing a value");
  if (*first < '0' || *first > '9') throw failure("invalid number");
  int value = *first - '0';
  while (is_digit(peek())) {
    const int digit = *peek() - '0';
    eat();
    // An exponent too large for an int is settled here without a conversion. With a plus sign and
    // a nonzero significand the number is out of range; 0e99999999999 and 1e-99999999999 both give
    // zero. The remaining digits are still consumed, so that reading resumes after the number.
    if (overflows_i32(value, digit)) {
      if (significand != 0 && positive_exponent) throw failure("number out of range");
      while (is_digit(peek())) eat();
      return positive ? 0.0 : -0.0;
    }
    value = value * 10 + digit;
  }
  // The sum is formed in a wider type because two ints can overflow one, then clamped to fit
  // scale's parameter. For 12.5e3 it is -1 + 3 = 2, and 125 with exponent 2 is 12500.
  const long long total = positive_exponent ? static_cast<long long>(exponent) + value
                                            : static_cast<long long>(exponent) - value;
  const int clamped = static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
  return scale(positive, significand, clamped);
}

// The significand and exponent do not enter the result; they only tell too large from too small
// when the conversion reports a range error.
double Cursor::scale(bool positive, std::uint64_t significand, int exponent) const {
  // The scan only checked the syntax; the value is the standard library's correctly rounded
  // conversion of the number's own text, so that a refusal quotes the number as written.
  const char* first = text_.data() + number_start_;
  const char* last = text_.data() + index_;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Out of range both ways: at least 1 (more digits than the exponent takes away) is too large.
    int digits = 0;
    for (std::uint64_t rest = significand; rest != 0; rest /= 10) ++digits;
    // For 1e400 the sum is 1 + 400, so the number is refused; for 1e-400 it is 1 - 400, so the
    // value becomes zero.
    if (static_cast<long long>(digits) + exponent > 0) throw failure("number out of range");
    value = 0;
  } else if (error != std::errc() || end != last) {
    throw failure("invalid number");
  }
  return positive ? value : -value;
}

// Follows the same grammar as read_number but computes nothing, so a skipped 1e999 passes where
// reading it would fail as out of range.
void Cursor::skip_number() {
  auto first = next();
  if (first == '0') {
    if (is_digit(peek())) throw failure_at_peek("invalid number");
  } else if (first && *first >= '1' && *first <= '9') {
    while (is_digit(peek())) eat();
  } else {
    throw failure("invalid number");
  }
  auto c = peek();
  if (c == '.') {
    skip_fraction();
  } else if (c == 'e' || c == 'E') {
    skip_exponent();
  }
}

void Cursor::skip_fraction() {
  eat();
  bool any_digit = false;
  while (is_digit(peek())) {
    eat();
    any_digit = true;
  }
  // The unread byte is to blame here, hence the failure at the peeked position.
  if (!any_digit) throw failure_at_peek("invalid number");
  auto c = peek();
  if (c == 'e' || c == 'E') skip_exponent();
}

void Cursor::skip_exponent() {
  eat();
  // The sign is optional, but a digit must follow it.
  if (peek() == '+' || peek() == '-') eat();
  auto first = next();
  if (!first || *first < '0' || *first > '9') throw failure("invalid number");
  while (is_digit(peek())) eat();
}

// ---- skipping whole values ----

void Cursor::skip_value() {
  // Open arrays and objects, innermost last: nesting lives on the heap, so depth cannot overflow
  // the stack.
  std::vector<unsigned char> open;
  // Each pass takes one value or opens one container, then moves to where the next value starts.
  // For {"a":[1]} the passes start at the brace, the bracket and the 1, and the last one closes
  // both containers and returns.
  while (true) {
    auto c = skip_whitespace();
    if (!c) throw failure_at_peek("EOF while parsing a value");
    bool opened = false;
    switch (*c) {
      case 'n':
        eat();
        expect_literal_rest("ull");
        break;
      case 't':
        eat();
        expect_literal_rest("rue");
        break;
      case 'f':
        eat();
        expect_literal_rest("alse");
        break;
      case '-':
        eat();
        skip_number();
        break;
      case '"':
        eat();
        skip_string();
        break;
      case '[':
      case '{':
        eat();
        open.push_back(*c);
        opened = true;
        break;
      default:
        if (*c >= '0' && *c <= '9') {
          skip_number();
          break;
        }
        throw failure_at_peek("expected value");
    }
    // A scalar outside any container is the whole value. Past this line open is not empty, which
    // the calls to back() below rely on.
    if (!opened && open.empty()) return;
    // After a value: a comma, or the closing of one or more enclosing containers. Right after an
    // opening: the container's first member, or its immediate closing.
    bool after_value = !opened;
    while (true) {
      auto d = skip_whitespace();
      const unsigned char frame = open.back();
      if (!d)
        throw failure_at_peek(frame == '[' ? "EOF while parsing a list"
                                           : "EOF while parsing an object");
      if (*d == ',' && after_value) {
        eat();
        // The next pass demands a value, or a key in an object, so a trailing comma as in [1,] is
        // refused there.
        break;
      }
      if ((*d == ']' && frame == '[') || (*d == '}' && frame == '{')) {
        eat();
        open.pop_back();
        if (open.empty()) return;
        // The container just closed is itself a value of the one around it, so a comma or another
        // closing may follow.
        after_value = true;
        continue;
      }
      if (after_value)
        throw failure_at_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      // The container was just opened and is not empty; its first member is left unread.
      break;
    }
    // In an object the key and colon are consumed here, so the next pass starts at the member's
    // value just as it does in an array.
    if (open.back() == '{') {
      auto d = skip_whitespace();
      if (!d) throw failure_at_peek("EOF while parsing an object");
      if (*d != '"') throw failure_at_peek("key must be a string");
      eat();
      skip_string();
      d = skip_whitespace();
      if (!d) throw failure_at_peek("EOF while parsing an object");
      if (*d != ':') throw failure_at_peek("expected `:`");
      eat();
    }
  }
}

std::string describe(const Cursor& cursor, const ReadFailure& failure) {
  const auto [line, column] = cursor.line_and_column(failure.offset.value_or(0));
  return failure.description + " at line " + std::to_string(line) + " column " +
         std::to_string(column);
}

}  // namespace querrin::json
