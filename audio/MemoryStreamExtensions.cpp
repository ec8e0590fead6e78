#include "audio/MemoryStreamExtensions.h"

void MemoryStreamExtensions::Append(std::ostream& p_stream, std::uint8_t p_value) {
  p_stream.put(static_cast<char>(p_value));
}

void MemoryStreamExtensions::Append(std::ostream& p_stream, std::span<const std::uint8_t> p_values) {
  if (p_values.empty()) return;
  // Bytes and chars share their representation; the stream only knows chars.
  p_stream.write(reinterpret_cast<const char*>(p_values.data()), static_cast<std::streamsize>(p_values.size()));
}
