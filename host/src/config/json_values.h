#pragma once
// The typed half of the configuration reader: reads texts, booleans, integers of a given range,
// optional values, lists and records (object or array form) from a Cursor, and describes a value
// of the wrong kind the way the reader reports it ("invalid type: integer `5`, expected a string").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/json_cursor.h"

namespace querrin::json {

// Descriptions of what was found, as they appear in "invalid type" and "invalid value" texts.
std::string describe_float(double value);                  // shortest text that reads back the same
std::string quote_for_description(std::string_view text);  // "..." with escapes

ReadFailure invalid_type(const std::string& found, std::string_view expected);
ReadFailure invalid_value(const std::string& found, std::string_view expected);
ReadFailure invalid_length(std::size_t count, std::string_view expected);

std::string read_text(Cursor& cursor);
bool read_boolean(Cursor& cursor);
std::uint16_t read_u16(Cursor& cursor);
std::uint64_t read_u64(Cursor& cursor);
std::int64_t read_i64(Cursor& cursor);

// null gives no value; anything else is read by `read_present`.
template <class T>
std::optional<T> read_optional(Cursor& cursor, const std::function<T(Cursor&)>& read_present);

// An array whose every element is read by `read_item`.
template <class T>
std::vector<T> read_list(Cursor& cursor, const std::function<T(Cursor&)>& read_item);

// One field of a record: its key, whether it may be left out (or be null in the array form, which
// its reader handles), and how to read its value into the record.
template <class Record>
struct FieldSpec {
  std::string_view key;
  bool may_be_absent = false;
  std::function<void(Cursor&, Record&)> read;
};

// A record as an object (keys exact, each at most once, unknown keys skipped) or as an array of
// exactly as many values as it has fields, in field order. `name` is how the record is called in
// descriptions ("struct Config"). Fields left out keep the record's value-initialised state.
template <class Record>
Record read_record(Cursor& cursor, std::string_view name,
                   const std::vector<FieldSpec<Record>>& fields);

// ---- implementation details of the templates ----
namespace detail {

ReadFailure invalid_type_at_peek(Cursor& cursor, std::string_view expected);
// The next element of an array whose '[' was consumed: true when one follows.
bool list_has_next(Cursor& cursor, bool& first);
// The next key of an object whose '{' was consumed, or no value at its end.
std::optional<std::string> object_next_key(Cursor& cursor, bool& first);
void object_colon(Cursor& cursor);
void close_list(Cursor& cursor);
void close_object(Cursor& cursor);

// Reads the body of a container whose opening was just peeked at, then its closing. The closing
// is read even when the body failed (the reader's position then moves past it), and the body's
// failure wins over the closing's.
template <class T, class Body>
T read_container(Cursor& cursor, Body body, void (*close)(Cursor&)) {
  cursor.eat();
  std::optional<T> value;
  std::optional<ReadFailure> body_failure, close_failure;
  try {
    value.emplace(body());
  } catch (ReadFailure& failure) {
    body_failure = std::move(failure);
  }
  try {
    close(cursor);
  } catch (ReadFailure& failure) {
    close_failure = std::move(failure);
  }
  if (body_failure) throw std::move(*body_failure);
  if (close_failure) throw std::move(*close_failure);
  return std::move(*value);
}

template <class Record>
Record read_record_members(Cursor& cursor, const std::vector<FieldSpec<Record>>& fields) {
  Record record{};
  std::vector<bool> seen(fields.size(), false);
  bool first = true;
  while (auto key = object_next_key(cursor, first)) {
    std::size_t index = 0;
    while (index < fields.size() && fields[index].key != *key) ++index;
    if (index == fields.size()) {
      object_colon(cursor);
      cursor.skip_value();
      continue;
    }
    if (seen[index]) throw ReadFailure{"duplicate field `" + *key + "`", std::nullopt};
    object_colon(cursor);
    fields[index].read(cursor, record);
    seen[index] = true;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && !fields[i].may_be_absent) {
      throw ReadFailure{"missing field `" + std::string(fields[i].key) + "`", std::nullopt};
    }
  }
  return record;
}

template <class Record>
Record read_record_elements(Cursor& cursor, std::string_view name,
                            const std::vector<FieldSpec<Record>>& fields) {
  Record record{};
  bool first = true;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!list_has_next(cursor, first)) {
      throw invalid_length(
          i, std::string(name) + " with " + std::to_string(fields.size()) + " elements");
    }
    fields[i].read(cursor, record);
  }
  return record;
}

}  // namespace detail

template <class T>
std::optional<T> read_optional(Cursor& cursor, const std::function<T(Cursor&)>& read_present) {
  if (cursor.skip_whitespace() == 'n') {
    cursor.eat();
    cursor.expect_literal_rest("ull");
    return std::nullopt;
  }
  return read_present(cursor);
}

template <class T>
std::vector<T> read_list(Cursor& cursor, const std::function<T(Cursor&)>& read_item) {
  try {
    auto c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    if (*c != '[') throw detail::invalid_type_at_peek(cursor, "a sequence");
    return detail::read_container<std::vector<T>>(
        cursor,
        [&] {
          std::vector<T> items;
          bool first = true;
          while (detail::list_has_next(cursor, first)) items.push_back(read_item(cursor));
          return items;
        },
        detail::close_list);
  } catch (ReadFailure& failure) {
    throw cursor.located(std::move(failure));
  }
}

template <class Record>
Record read_record(Cursor& cursor, std::string_view name,
                   const std::vector<FieldSpec<Record>>& fields) {
  try {
    auto c = cursor.skip_whitespace();
    if (!c) throw cursor.failure_at_peek("EOF while parsing a value");
    if (*c == '[') {
      return detail::read_container<Record>(
          cursor, [&] { return detail::read_record_elements(cursor, name, fields); },
          detail::close_list);
    }
    if (*c == '{') {
      return detail::read_container<Record>(
          cursor, [&] { return detail::read_record_members(cursor, fields); },
          detail::close_object);
    }
    throw detail::invalid_type_at_peek(cursor, name);
  } catch (ReadFailure& failure) {
    throw cursor.located(std::move(failure));
  }
}

}  // namespace querrin::json
