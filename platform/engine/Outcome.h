// One way to fail at a boundary: a call that may fail returns an Outcome (success, or a failure
// with one short reason in the words an error line shows: "the port is taken: Address already in
// use"), or a Result<T> (the value, or that failure). Not an out-parameter, not an exception.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

class [[nodiscard]] Outcome {
 public:
  // Success.
  Outcome() = default;
  // A failure always has a reason; an empty one reads "failed".
  static Outcome Failure(std::string p_reason) {
    Outcome outcome;
    outcome.failed_ = true;
    outcome.reason_ = p_reason.empty() ? std::string("failed") : std::move(p_reason);
    return outcome;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty on success.
  const std::string& reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T p_value) : value_(std::move(p_value)) {}  // NOLINT(google-explicit-constructor): a value is a success
  Result(Outcome p_failure) : failure_(std::move(p_failure)) {  // NOLINT(google-explicit-constructor)
    assert(!failure_.ok() && "a Result without a value is a failure");
  }
  static Result Failure(std::string p_reason) { return Result(Outcome::Failure(std::move(p_reason))); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return failure_.reason(); }
  // The failure alone, for a caller that passes it on.
  Outcome outcome() const { return failure_; }

  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Outcome failure_;
};

}  // namespace Engine
