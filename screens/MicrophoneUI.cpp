#include "screens/MicrophoneUI.h"

#include <cstdint>

namespace {

// One code point decoded from p_text at p_at; 0 bytes used for a byte that starts no valid
// UTF-8 sequence (overlong forms, surrogates and values past U+10FFFF included).
struct Decoded {
  char32_t code = 0;
  std::size_t bytes = 0;
};

Decoded DecodeAt(std::string_view p_text, std::size_t p_at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(p_text[i]); };
  const std::uint8_t lead = byte(p_at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return {};
  }
  if (p_at + length > p_text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(p_at + i);
    if ((next & 0xC0) != 0x80) return {};
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

// Characters that would move, hide or reorder what is drawn around the label.
bool IsControl(char32_t p_code) {
  return p_code < 0x20 || (p_code >= 0x7F && p_code <= 0x9F) || p_code == 0x2028 || p_code == 0x2029 ||
         (p_code >= 0x200B && p_code <= 0x200F) || (p_code >= 0x202A && p_code <= 0x202E) ||
         (p_code >= 0x2066 && p_code <= 0x2069) || p_code == 0xFEFF;
}

}  // namespace

std::string MicrophoneUI::ShownLabel(std::string_view p_label) {
  std::string shown;
  std::size_t characters = 0;
  bool cut = false;
  for (std::size_t at = 0; at < p_label.size();) {
    const Decoded decoded = DecodeAt(p_label, at);
    if (decoded.bytes == 0) {
      ++at;  // not UTF-8: dropped
      continue;
    }
    const std::string_view piece = p_label.substr(at, decoded.bytes);
    at += decoded.bytes;
    if (IsControl(decoded.code)) continue;
    if (decoded.code == U' ' && characters == 0) continue;  // leading spaces
    if (characters == kMaxShownLabelChars) {
      cut = true;
      break;
    }
    shown += piece;
    ++characters;
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  if (cut) shown += "\xE2\x80\xA6";  // …
  return shown;
}

bool MicrophoneUI::GetAssignBool(const char* p_name) const {
  const Engine::Animator* animator = AssignAnimator.Get();
  return animator != nullptr && animator->GetBool(p_name);
}

void MicrophoneUI::SetAssignBool(const char* p_name, bool p_value) {
  if (Engine::Animator* animator = AssignAnimator.Get()) animator->SetBool(p_name, p_value);
}

bool MicrophoneUI::IsAssigned() const { return GetAssignBool("isAssigned"); }
void MicrophoneUI::IsAssigned(bool p_value) { SetAssignBool("isAssigned", p_value); }
bool MicrophoneUI::IsMicroOn() const { return GetAssignBool("isMicroOn"); }
void MicrophoneUI::IsMicroOn(bool p_value) { SetAssignBool("isMicroOn", p_value); }
bool MicrophoneUI::IsPaused() const { return GetAssignBool("isPaused"); }
void MicrophoneUI::IsPaused(bool p_value) { SetAssignBool("isPaused", p_value); }

std::string MicrophoneUI::PlayerName() const {
  const Engine::Text* text = PlayerNum.Get();
  return text != nullptr ? text->text() : std::string();
}

void MicrophoneUI::PlayerName(const std::string& p_name) {
  IsAssigned(!p_name.empty());
  if (Engine::Text* text = PlayerNum.Get()) text->text(ShownLabel(p_name));
}

Engine::Color MicrophoneUI::PlayerColor() const {
  const Haldor::UI::ColorSetter* applicator = PlayerColorApplicator.Get();
  return applicator != nullptr ? applicator->Color() : Engine::Color::white();
}

void MicrophoneUI::PlayerColor(const Engine::Color& p_color) {
  if (Haldor::UI::ColorSetter* applicator = PlayerColorApplicator.Get()) applicator->Color(p_color);
}

void MicrophoneUI::FeedbackThreshold(float p_value) {
  _FeedbackThreshold.Value(p_value);
  Engine::Animator* animator = FeedbackAnimator.Get();
  if (animator != nullptr && animator->isActiveAndEnabled() && animator->isInitialized()) {
    animator->SetFloat("SingBlend", p_value);
  }
}
