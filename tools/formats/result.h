#pragma once
// A value or the one-line reason there is none: what the converters hand back when they refuse
// a file.

#include <optional>
#include <string>
#include <utility>

namespace vemko::tools {

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to a good result
  static Result failure(std::string why) {
    Result r;
    r.error_ = std::move(why);
    return r;
  }

  explicit operator bool() const { return value_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why there is no value; empty for a good result.
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

// A failure of any type, to return from functions whose value type is long to spell.
struct Failure {
  std::string why;
  template <typename T>
  operator Result<T>() const {  // NOLINT: converts to the caller's result type
    return Result<T>::failure(why);
  }
};

}  // namespace vemko::tools
