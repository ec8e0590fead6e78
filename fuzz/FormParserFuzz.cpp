// Fuzzes the development pairing service's reading of a posted body: the form escape, the
// Base64 inside it and the "name=value" pairs. Each part on its own, and the whole body; a field
// written as the clients write it reads back to itself.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/crypto/Base64.h"
#include "tools/pairing-service/FormText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  const std::string_view text(reinterpret_cast<const char*>(p_data), p_size);
  (void)PairingService::PercentDecode(text);
  (void)PairingService::ParseFormText(text);
  (void)PairingService::DecodePostedForm(text);

  // The input as one field's value, escaped as the clients post it ('&' and '=' aside).
  std::string value(text);
  std::erase_if(value, [](char p_c) { return p_c == '&' || p_c == '='; });
  std::string escaped;
  for (const char c : Crypto::Base64Encode("name=" + value)) {
    if (c == '+')
      escaped += "%2B";
    else if (c == '/')
      escaped += "%2F";
    else if (c == '=')
      escaped += "%3D";
    else
      escaped += c;
  }
  const auto form = PairingService::DecodePostedForm(escaped);
  Fuzz::Require(form && form->count("name") == 1 && form->at("name") == value, "a posted field reads back to itself");
  return 0;
}
