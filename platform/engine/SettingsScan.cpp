#include "platform/engine/SettingsScan.h"

namespace Engine {
namespace {

bool IsBareKeyChar(char p_c) {
  return (p_c >= 'A' && p_c <= 'Z') || (p_c >= 'a' && p_c <= 'z') || (p_c >= '0' && p_c <= '9') || p_c == '_' ||
         p_c == '-';
}

// Walks the text once. A chain is a run of segments (bare words or quoted strings) joined by dots
// on one line; its length is what the parser would recurse over if it is a key. A dotted chain in
// a value position is invalid TOML anyway, so counting it there refuses nothing valid.
class Scanner {
 public:
  explicit Scanner(std::string_view p_text) : text_(p_text) {}

  std::optional<SettingsScanFailure> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        EndChain();
      } else if (c == '#') {
        SkipComment();
        EndChain();
      } else if (c == ' ' || c == '\t') {
        ++at_;
      } else if (c == '.') {
        ++at_;
        // Each dot joins another part; refused here, before the parser recurses over them.
        if (++dots_ + 1 > kMaxSettingsKeyParts) {
          return SettingsScanFailure{
              chainLine_, "a key or table header of more than " + std::to_string(kMaxSettingsKeyParts) + " parts"};
        }
      } else if (StartsWith(R"(""")") || StartsWith("'''")) {
        SkipMultiLineString();
        EndChain();
      } else if (c == '"' || c == '\'') {
        Segment();
        SkipString(c);
      } else if (IsBareKeyChar(c)) {
        Segment();
        while (at_ < text_.size() && IsBareKeyChar(text_[at_])) ++at_;
      } else {
        ++at_;
        EndChain();
      }
    }
    return std::nullopt;
  }

 private:
  bool StartsWith(std::string_view p_prefix) const { return text_.substr(at_).starts_with(p_prefix); }

  void Segment() {
    if (dots_ == 0) chainLine_ = line_;
  }
  void EndChain() { dots_ = 0; }

  void SkipComment() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
  }

  // A one-line string; an unterminated one ends at the line's end (the parser reports it).
  void SkipString(char p_quote) {
    ++at_;
    while (at_ < text_.size() && text_[at_] != '\n') {
      const char c = text_[at_++];
      if (c == p_quote) return;
      if (c == '\\' && p_quote == '"' && at_ < text_.size() && text_[at_] != '\n') ++at_;
    }
  }

  void SkipMultiLineString() {
    const std::string_view delimiter = text_.substr(at_, 3);
    const bool escapes = delimiter[0] == '"';
    at_ += 3;
    while (at_ < text_.size()) {
      if (StartsWith(delimiter)) {
        at_ += 3;
        // Up to two more quotes right before the delimiter belong to the string.
        while (at_ < text_.size() && text_[at_] == delimiter[0]) ++at_;
        return;
      }
      const char c = text_[at_++];
      if (c == '\n') ++line_;
      if (c == '\\' && escapes && at_ < text_.size()) {
        if (text_[at_] == '\n') ++line_;
        ++at_;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t chainLine_ = 1;
  std::size_t dots_ = 0;
};

}  // namespace

std::optional<SettingsScanFailure> FindOverlongKey(std::string_view p_toml) { return Scanner(p_toml).Run(); }

}  // namespace Engine
