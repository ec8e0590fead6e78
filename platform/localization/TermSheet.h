// One sheet of terms: a header row "KEY" followed by one column per language ("ENGLISH", "FRENCH",
// ...), then a row per term with its text in each language. An empty cell means "not translated".
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Localization {

class TermSheet {
 public:
  // Reads a sheet. Every malformed line is logged as an error naming the file and the line, and
  // skipped; the sheet keeps every term it could read. A file that cannot be read gives an empty
  // sheet and one error.
  static TermSheet Load(const std::filesystem::path& p_file);
  // The same from text; p_origin names it in the error lines.
  static TermSheet Parse(std::string_view p_text, std::string p_origin);

  const std::string& Origin() const { return origin_; }
  const std::vector<std::string>& Languages() const { return languages_; }
  bool HasLanguage(std::string_view p_language) const;
  bool HasTerm(std::string_view p_term) const;
  // The term's text in the language; nothing when the sheet lacks the term, the language or the
  // cell is empty.
  std::optional<std::string> Text(std::string_view p_term, std::string_view p_language) const;
  std::vector<std::string> Terms() const;
  std::size_t TermCount() const { return texts_.size(); }
  // The errors met while reading, as logged ("file:line: message").
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void Error(std::size_t p_line, std::string_view p_message);
  std::optional<std::size_t> LanguageIndex(std::string_view p_language) const;

  std::string origin_;
  std::vector<std::string> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> texts_;
  std::vector<std::string> errors_;
};

}  // namespace Localization
