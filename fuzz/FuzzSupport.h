// Small helpers shared by the fuzz targets: a cursor over the input, a check that aborts (so
// libFuzzer reports the input) when a property the reader promises does not hold, and the app's
// log kept off the console so the fuzzer's own output stays readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/engine/Log.h"

namespace Fuzz {

inline void Quiet() { Engine::Log::SetConsoleEnabled(false); }

// Aborts with a line naming what broke: libFuzzer saves the input as a crash.
inline void Require(bool p_holds, const char* p_what) {
  if (p_holds) return;
  std::fprintf(stderr, "property broken: %s\n", p_what);
  std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* p_data, std::size_t p_size) : data_(p_data), size_(p_size) {}

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::span<const std::uint8_t> Take(std::size_t p_count) {
    const std::size_t count = p_count < Left() ? p_count : Left();
    const std::span<const std::uint8_t> bytes(data_ + position_, count);
    position_ += count;
    return bytes;
  }
  std::span<const std::uint8_t> Rest() { return Take(Left()); }
  std::string_view RestText() {
    const auto bytes = Rest();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  std::size_t Left() const { return size_ - position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace Fuzz
