// JSON values for plain records: objects keep their fields in insertion order, text is written
// compact (no white space), and a field that is missing or null reads as the default the caller
// gives. The parser behind it stays inside Json.cpp, so this header is cheap to include.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Json {

// Malformed text, or a field of another type than the record expects.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value {
 public:
  Value();  // null
  ~Value();
  Value(const Value& p_other);
  Value(Value&& p_other) noexcept;
  Value& operator=(const Value& p_other);
  Value& operator=(Value&& p_other) noexcept;

  // Throws Error on malformed text, invalid UTF-8 or nesting deeper than kMaxDepth.
  static Value Parse(std::string_view p_text);
  static Value Object();
  static Value Array();
  static constexpr int kMaxDepth = 64;

  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;

  // Fields of an object. Missing or null: the default. Another type (or a whole number outside
  // the 32-bit range): Error naming the field. On a value that is not an object: Error.
  bool Has(std::string_view p_key) const;
  bool GetBool(std::string_view p_key, bool p_default = false) const;
  std::int32_t GetInt32(std::string_view p_key, std::int32_t p_default = 0) const;
  std::string GetString(std::string_view p_key, std::string_view p_default = {}) const;
  // The field's value (null when missing).
  Value Get(std::string_view p_key) const;

  // Elements of an array (Size is 0 for anything else; At throws Error out of range).
  std::size_t Size() const;
  Value At(std::size_t p_index) const;

  // Writers: a null value turns into an object (Set*) or an array (Push); a field written again
  // keeps its place.
  Value& SetBool(std::string_view p_key, bool p_value);
  Value& SetInt32(std::string_view p_key, std::int32_t p_value);
  Value& SetString(std::string_view p_key, std::string_view p_value);
  Value& SetValue(std::string_view p_key, Value p_value);
  Value& Push(Value p_value);

  // Compact text; invalid UTF-8 in strings is written as U+FFFD.
  std::string Dump() const;

 private:
  struct Impl;
  explicit Value(std::unique_ptr<Impl> p_impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace Json
