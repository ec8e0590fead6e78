// Bytes from the operating system's cryptographic random generator (through OpenSSL).
#pragma once

#include <cstdint>
#include <span>

namespace Crypto {

// Fills the whole span; throws std::runtime_error when the generator cannot deliver.
void RandomBytes(std::span<std::uint8_t> p_out);

}  // namespace Crypto
