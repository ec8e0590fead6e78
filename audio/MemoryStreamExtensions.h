// Byte appends at a stream's current position.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

class MemoryStreamExtensions {
 public:
  // One byte at the stream's current position.
  static void Append(std::ostream& p_stream, std::uint8_t p_value);
  // A whole byte array at the stream's current position.
  static void Append(std::ostream& p_stream, std::span<const std::uint8_t> p_values);
};
