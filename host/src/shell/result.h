#pragma once
// A value or an error text. Every fallible shell and host operation answers with one of these, so
// callers decide per call whether a failure matters (most are printed and ignored). A result left
// unread is a compile warning: a caller that does not care says so with ignore_failure.
#include <string>
#include <utility>
#include <variant>

namespace querrin {

struct Error {
  std::string text;
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<T>(state_); }
  T& value() { return std::get<T>(state_); }
  const std::string& error() const { return std::get<Error>(state_).text; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.text)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

inline Error fail(std::string text) { return Error{std::move(text)}; }

// Drops a result on purpose. `why` says at the call why its failure changes nothing there, so the
// choice stays visible to the reader.
template <class T>
void ignore_failure(const Result<T>& /*result*/, const char* /*why*/) {}

}  // namespace querrin
