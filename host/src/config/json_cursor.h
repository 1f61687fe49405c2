#pragma once
// The low-level half of the configuration reader: a cursor over the file's text that knows JSON's
// lexical rules and describes every problem the way the reader reports it, with the place where
// it was found ("... at line L column C", columns counted in bytes from the line start).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace querrin::json {

// A reading problem. `offset` is set once the place is known; problems found by the record
// decoding (missing field, wrong length) get it from the level that gives up on the value.
struct ReadFailure {
  std::string description;
  std::optional<std::size_t> offset;
};

// A number as the text spelled it: integers stay exact while they fit 64 bits.
struct Number {
  enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  std::optional<unsigned char> peek() const;
  void eat() { ++index_; }
  std::optional<unsigned char> next();
  // Skips space, tab, line feed and carriage return; answers the byte that follows, if any.
  std::optional<unsigned char> skip_whitespace();

  // A problem located at the current offset, or at the byte just peeked at.
  ReadFailure failure(std::string description) const;
  ReadFailure failure_at_peek(std::string description) const;
  // Gives a problem without a place the current offset.
  ReadFailure located(ReadFailure failure) const;

  // The rest of a literal whose first byte was consumed ("ull" for null).
  void expect_literal_rest(std::string_view rest);
  // A string whose opening quote was consumed; answers its decoded text.
  std::string read_string();
  void skip_string();
  // A number; `positive` is false when a leading minus was consumed.
  Number read_number(bool positive);
  void skip_number();
  // Any JSON value, checked but not kept; nesting depth is not limited (no recursion).
  void skip_value();

  // Line and column of a byte offset (line from 1, column = bytes before it on its line).
  std::pair<std::size_t, std::size_t> line_and_column(std::size_t offset) const;

 private:
  std::uint16_t read_hex_escape();
  void read_escape(std::string& out);
  void read_unicode_escape(std::string& out);
  void skip_escape();
  Number finish_number(bool positive, std::uint64_t significand);
  Number read_long_integer(bool positive, std::uint64_t significand);
  double read_fraction(bool positive, std::uint64_t significand, int exponent);
  double skip_excess_fraction(bool positive, std::uint64_t significand, int exponent);
  double read_exponent(bool positive, std::uint64_t significand, int exponent);
  double scale(bool positive, std::uint64_t significand, int exponent) const;
  void skip_fraction();
  void skip_exponent();

  std::string_view text_;
  std::size_t index_ = 0;
  std::size_t number_start_ = 0;  // where the number being read starts, after any minus
};

// Renders "{description} at line L column C" for a located failure.
std::string describe(const Cursor& cursor, const ReadFailure& failure);

}  // namespace querrin::json
