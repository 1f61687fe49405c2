/*
 * Typed readers skip whitespace, peek at one byte to choose a path, and hand the remaining syntax
 * to the Cursor. A mismatch becomes a thrown ReadFailure, which the reader's own catch passes
 * through located before rethrowing. Container reading is split into steps that share the cursor
 * and a caller-owned `first` flag: list_has_next and object_next_key stop in front of the closing
 * bracket, and the matching close function consumes it. After object_next_key returns a key,
 * object_colon has to run before the value is read.
 */
#include "config/json_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace querrin::json {
namespace {

std::string describe_number(const Number& number) {
  switch (number.kind) {
    case Number::Kind::Unsigned:
      return "integer `" + std::to_string(number.unsigned_value) + "`";
    case Number::Kind::Signed:
      return "integer `" + std::to_string(number.signed_value) + "`";
    case Number::Kind::Float:
      break;
  }
  return "floating point `" + describe_float(number.float_value) + "`";
}

// Reads an integer field whose values lie in [minimum, maximum]; `name` is the type's name in
// descriptions ("u16").
template <class T>
T read_integer(Cursor& cursor, std::string_view name) {
  try {
    auto c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    Number number;
    if (*c == '-') {
      cursor.eat();
      number = cursor.read_number(false);
    } else if (*c >= '0' && *c <= '9') {
      number = cursor.read_number(true);
    } else {
      // The byte is still unread here, because invalid_type_at_peek dispatches on it again to
      // describe what was found.
      throw detail::invalid_type_at_peek(cursor, name);
    }
    switch (number.kind) {
      case Number::Kind::Unsigned:
        // Compared as 64-bit values before narrowing, so 70000 read as u16 exceeds 65535 and ends
        // as "invalid value: integer `70000`, expected u16" instead of wrapping to 4464.
        if (number.unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
          return static_cast<T>(number.unsigned_value);
        }
        break;
      case Number::Kind::Signed:
        // No range check is needed: the only signed instantiation is i64, as wide as signed_value.
        // For an unsigned T, a Signed number falls through to the invalid value failure.
        if (std::numeric_limits<T>::is_signed) return static_cast<T>(number.signed_value);
        break;
      case Number::Kind::Float:
        // A float is a wrong type even when it is whole: 1.0 is refused for u16, never converted.
        throw invalid_type(describe_number(number), name);
    }
    throw invalid_value(describe_number(number), name);
  } catch (ReadFailure& failure) {
    throw cursor.located(std::move(failure));
  }
}

}  // namespace

std::string describe_float(double value) {
  // Negative zero also compares equal to 0, so only signbit can tell the two apart.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  // Shortest round-trip digits, laid out like the reader's own float printer: plain decimal while
  // the decimal point lies within 16 digits, otherwise scientific ("1e20", "1.5e-7").
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::string text(buffer, end);
  std::string sign;
  if (text.front() == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  // The value must be finite: the text of an infinity has no exponent, and stoi below would throw.
  // For 1234.5 the text is "1.2345e+03", giving digits "12345", exponent 3, length 5, point 4 and
  // k -1.
  const auto e = text.find('e');
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the decimal point
  const int scientific_exponent = std::stoi(text.substr(e + 1));
  const int length = static_cast<int>(digits.size());
  const int point = scientific_exponent + 1;  // digits before the decimal point
  const int k = point - length;
  std::string out;
  if (k >= 0 && point <= 16) {
    // A whole number: 1500 has digits "15", point 4 and k 2, so two zeros are added, giving
    // "1500.0".
    out = digits + std::string(k, '0') + ".0";
  } else if (point > 0 && point <= 16) {
    // The point falls inside the digits: 1234.5 splits after four of them.
    out = digits.substr(0, point) + "." + digits.substr(point);
  } else if (point > -5 && point <= 0) {
    // Small fractions get -point leading zeros: 0.00015 has point -3 and becomes "0." + "000" +
    // "15". At point -5 and below, scientific form takes over.
    out = "0." + std::string(-point, '0') + digits;
  } else if (length == 1) {
    out = digits + "e" + std::to_string(point - 1);
  } else {
    out = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(point - 1);
  }
  return sign + out;
}

std::string quote_for_description(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        // `continue` moves on to the next byte of the text, bypassing the generic escaping after
        // the switch.
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    char escaped[16];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
      out += escaped;
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // C1 control characters U+0080 to U+009F.
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned char>(text[i + 1]));
      out += escaped;
      ++i;
    } else {
      // Other bytes, including those of multi-byte sequences, are copied one at a time, which
      // leaves the sequences intact.
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

ReadFailure invalid_type(const std::string& found, std::string_view expected) {
  return {"invalid type: " + found + ", expected " + std::string(expected), std::nullopt};
}

ReadFailure invalid_value(const std::string& found, std::string_view expected) {
  return {"invalid value: " + found + ", expected " + std::string(expected), std::nullopt};
}

ReadFailure invalid_length(std::size_t count, std::string_view expected) {
  return {"invalid length " + std::to_string(count) + ", expected " + std::string(expected),
          std::nullopt};
}

std::string read_text(Cursor& cursor) {
  try {
    auto c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    if (*c != '"') throw detail::invalid_type_at_peek(cursor, "a string");
    cursor.eat();
    return cursor.read_string();
  } catch (ReadFailure& failure) {
    throw cursor.located(std::move(failure));
  }
}

bool read_boolean(Cursor& cursor) {
  try {
    auto c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    if (*c == 't' || *c == 'f') {
      cursor.eat();
      // `c` is a copy of the peeked byte, so it still tells true from false after eat.
      cursor.expect_literal_rest(*c == 't' ? "rue" : "alse");
      return *c == 't';
    }
    throw detail::invalid_type_at_peek(cursor, "a boolean");
  } catch (ReadFailure& failure) {
    throw cursor.located(std::move(failure));
  }
}

std::uint16_t read_u16(Cursor& cursor) { return read_integer<std::uint16_t>(cursor, "u16"); }
std::uint64_t read_u64(Cursor& cursor) { return read_integer<std::uint64_t>(cursor, "u64"); }
std::int64_t read_i64(Cursor& cursor) { return read_integer<std::int64_t>(cursor, "i64"); }

namespace detail {

// Scalars are consumed so that their value can be quoted, which puts the failure after them; '['
// and '{' stay unread, so the failure sits at the bracket. A scalar that is itself malformed
// throws its own syntax failure from the cursor, replacing the type mismatch.
ReadFailure invalid_type_at_peek(Cursor& cursor, std::string_view expected) {
  std::string found;
  // End of input becomes 0, which no case matches, so it reaches the default branch.
  switch (cursor.peek().value_or(0)) {
    case 'n':
      cursor.eat();
      cursor.expect_literal_rest("ull");
      found = "null";
      break;
    case 't':
      cursor.eat();
      cursor.expect_literal_rest("rue");
      found = "boolean `true`";
      break;
    case 'f':
      cursor.eat();
      cursor.expect_literal_rest("alse");
      found = "boolean `false`";
      break;
    case '-':
      cursor.eat();
      found = describe_number(cursor.read_number(false));
      break;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      found = describe_number(cursor.read_number(true));
      break;
    case '"':
      cursor.eat();
      found = "string " + quote_for_description(cursor.read_string());
      break;
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      return cursor.failure_at_peek("expected value");
  }
  return cursor.located(invalid_type(found, expected));
}

bool list_has_next(Cursor& cursor, bool& first) {
  auto c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing a list");
  if (*c == ']') return false;
  // No comma is expected before the first element. For "[,1]" this still answers true, and the
  // element's reader is the one that meets the comma.
  if (first) {
    first = false;
    return true;
  }
  if (*c != ',') throw cursor.failure_at_peek("expected `,` or `]`");
  cursor.eat();
  c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
  if (*c == ']') throw cursor.failure_at_peek("trailing comma");
  return true;
}

std::optional<std::string> object_next_key(Cursor& cursor, bool& first) {
  auto c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing an object");
  // The brace is left for close_object, which read_container calls whether or not the body
  // succeeded.
  if (*c == '}') return std::nullopt;
  if (first) {
    first = false;
    if (*c != '"') throw cursor.failure_at_peek("key must be a string");
  } else {
    if (*c != ',') throw cursor.failure_at_peek("expected `,` or `}`");
    cursor.eat();
    c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    if (*c == '}') throw cursor.failure_at_peek("trailing comma");
    if (*c != '"') throw cursor.failure_at_peek("key must be a string");
  }
  cursor.eat();
  // Returns decoded text, so a key spelled with escapes matches the same field as its plain
  // spelling.
  return cursor.read_string();
}

void object_colon(Cursor& cursor) {
  auto c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing an object");
  if (*c != ':') throw cursor.failure_at_peek("expected `:`");
  cursor.eat();
}

void close_list(Cursor& cursor) {
  auto c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing a list");
  if (*c == ']') {
    cursor.eat();
    return;
  }
  // Reached when a record in array form has more values than fields, since read_record_elements
  // stops without looking for the end. With two fields, [1,2,3] gives "trailing characters" and
  // [1,2,] gives "trailing comma".
  if (*c == ',') {
    cursor.eat();
    auto d = cursor.skip_whitespace();
    throw cursor.failure_at_peek(d == ']' ? "trailing comma" : "trailing characters");
  }
  throw cursor.failure_at_peek("trailing characters");
}

void close_object(Cursor& cursor) {
  auto c = cursor.skip_whitespace();
  if (!c) throw cursor.failure_at_peek("EOF while parsing an object");
  if (*c == '}') {
    // Consuming the brace before the body's failure is rethrown means a missing field is located
    // just after the object.
    cursor.eat();
    return;
  }
  // A members loop that ends normally stops at '}', so within read_record this follows only a
  // failed body, whose failure takes precedence over this one.
  throw cursor.failure_at_peek(*c == ',' ? "trailing comma" : "trailing characters");
}

}  // namespace detail
}  // namespace querrin::json
