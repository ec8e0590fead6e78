/*
 * Turns the text of a term table into a lookup from key and language to text. Load reads the whole
 * file and hands it to Parse, which takes the language names from the header and then stores one
 * vector of texts per accepted row. A bad header ends parsing with no terms, while a bad row costs
 * only itself. Text later uses a language's position in the header as the index into a term's
 * vector, so both must keep the same order and length.
 */
#include "platform/localization/TermSheet.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/localization/CsvReader.h"

namespace Localization {
namespace {

constexpr std::string_view kKeyHeader = "KEY";

}  // namespace

TermSheet TermSheet::Load(const std::filesystem::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  if (!in) {
    TermSheet sheet;
    sheet.origin_ = p_file.string();
    sheet.errors_.push_back(sheet.origin_ + ": the term sheet cannot be read");
    Engine::Log::Error("[Localization] " + sheet.errors_.back());
    return sheet;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), p_file.string());
}

TermSheet TermSheet::Parse(std::string_view p_text, std::string p_origin) {
  TermSheet sheet;
  sheet.origin_ = std::move(p_origin);
  CsvDocument document = ReadCsv(p_text);
  for (const CsvError& error : document.errors) sheet.Error(error.line, error.message);
  if (document.records.empty()) {
    sheet.Error(1, "the sheet has no header row");
    return sheet;
  }

  const CsvRecord& header = document.records.front();
  if (header.fields.front() != kKeyHeader) {
    sheet.Error(header.line, "the header row must begin with \"KEY\"");
    return sheet;
  }
  for (std::size_t column = 1; column < header.fields.size(); ++column) {
    const std::string& language = header.fields[column];
    // HasLanguage sees only the columns already taken, so the second of two equal names is the one
    // reported. The number counts from one with the key column included: index 2 is reported as
    // column 3.
    if (language.empty() || sheet.HasLanguage(language)) {
      sheet.Error(header.line, "column " + std::to_string(column + 1) + " has an empty or repeated language name");
      sheet.languages_.clear();
      return sheet;
    }
    sheet.languages_.push_back(language);
  }

  for (std::size_t row = 1; row < document.records.size(); ++row) {
    CsvRecord& record = document.records[row];
    const std::string& key = record.fields.front();
    // The checks form one chain, so a row reports only its first fault. Equal field counts here
    // are what keep the unchecked index in Text within range.
    if (record.fields.size() != header.fields.size()) {
      sheet.Error(record.line, "expected " + std::to_string(header.fields.size()) + " fields, found " +
                                   std::to_string(record.fields.size()));
    } else if (key.empty()) {
      sheet.Error(record.line, "the term has no key");
    } else if (sheet.HasTerm(key)) {
      // Only stored rows count as definitions: if an earlier row with this key was rejected, this
      // one is accepted.
      sheet.Error(record.line, "the term \"" + key + "\" is already defined; the first definition is kept");
    } else if (!std::all_of(record.fields.begin(), record.fields.end(), Engine::IsUtf8)) {
      sheet.Error(record.line, "the row is not valid UTF-8");
    } else {
      // The move starts after the key, so the key reference is still intact for the emplace below.
      std::vector<std::string> texts(std::make_move_iterator(record.fields.begin() + 1),
                                     std::make_move_iterator(record.fields.end()));
      sheet.texts_.emplace(key, std::move(texts));
    }
  }
  return sheet;
}

void TermSheet::Error(std::size_t p_line, std::string_view p_message) {
  errors_.push_back(origin_ + ":" + std::to_string(p_line) + ": " + std::string(p_message));
  Engine::Log::Error("[Localization] " + errors_.back());
}

bool TermSheet::HasLanguage(std::string_view p_language) const { return LanguageIndex(p_language).has_value(); }

bool TermSheet::HasTerm(std::string_view p_term) const { return texts_.find(p_term) != texts_.end(); }

// Positions leave out the key column: with the header KEY,ENGLISH,FRENCH, FRENCH gives 1.
std::optional<std::size_t> TermSheet::LanguageIndex(std::string_view p_language) const {
  const auto it = std::find(languages_.begin(), languages_.end(), p_language);
  if (it == languages_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - languages_.begin());
}

std::optional<std::string> TermSheet::Text(std::string_view p_term, std::string_view p_language) const {
  const auto term = texts_.find(p_term);
  const std::optional<std::size_t> column = LanguageIndex(p_language);
  // The order matters: the cell is read only once both term and column are known to exist.
  if (term == texts_.end() || !column || term->second[*column].empty()) return std::nullopt;
  return term->second[*column];
}

// Keys come out in the map's sorted order, not in sheet order.
std::vector<std::string> TermSheet::Terms() const {
  std::vector<std::string> keys;
  for (const auto& entry : texts_) keys.push_back(entry.first);
  return keys;
}

}  // namespace Localization
