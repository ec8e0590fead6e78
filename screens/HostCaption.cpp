#include "screens/HostCaption.h"

#include "platform/engine/PrintableText.h"

namespace {

// The length of the UTF-8 sequence that starts with p_lead, or 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char p_lead) {
  if (p_lead < 0x80) return 1;
  if ((p_lead & 0xE0) == 0xC0 && p_lead >= 0xC2) return 2;
  if ((p_lead & 0xF0) == 0xE0) return 3;
  if ((p_lead & 0xF8) == 0xF0 && p_lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char p_byte) { return (p_byte & 0xC0) == 0x80; }

// C0, DEL, C1 controls, the line and paragraph separators and the bidirectional controls.
bool IsControl(std::string_view p_sequence) {
  const auto b0 = static_cast<unsigned char>(p_sequence[0]);
  if (p_sequence.size() == 1) return b0 < 0x20 || b0 == 0x7F;
  const auto b1 = static_cast<unsigned char>(p_sequence[1]);
  if (p_sequence.size() == 2) return b0 == 0xC2 && b1 < 0xA0;
  if (p_sequence.size() == 3 && b0 == 0xE2 && b1 == 0x80) {
    const auto b2 = static_cast<unsigned char>(p_sequence[2]);
    return b2 == 0xA8 || b2 == 0xA9 || (b2 >= 0x8E && b2 <= 0x8F) || (b2 >= 0xAA && b2 <= 0xAE);
  }
  if (p_sequence.size() == 3 && b0 == 0xE2 && b1 == 0x81) {
    const auto b2 = static_cast<unsigned char>(p_sequence[2]);
    return b2 >= 0xA6 && b2 <= 0xA9;
  }
  return false;
}

}  // namespace

std::string HostCaption(std::string_view p_name, std::size_t p_maxChars) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < p_name.size();) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(p_name[at]));
    if (length == 0 || at + length > p_name.size()) {
      ++at;
      continue;
    }
    bool valid = true;
    for (std::size_t i = 1; i < length; ++i) valid = valid && IsContinuation(static_cast<unsigned char>(p_name[at + i]));
    const std::string_view sequence = p_name.substr(at, valid ? length : 1);
    at += sequence.size();
    if (!valid || IsControl(sequence)) continue;
    if (chars == p_maxChars) {
      out += "…";
      break;
    }
    out += sequence;
    ++chars;
  }
  return out;
}

std::string DeviceText(const Haldor::Network::Client::IConsole& p_device) {
  return Engine::PrintableText(p_device.Name(), 64) + " (" + Engine::PrintableText(p_device.HardwareId(), 32) + ") at " +
         Engine::PrintableText(p_device.Host(), 64);
}
