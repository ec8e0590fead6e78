#include "platform/localization/CsvReader.h"

#include <optional>

namespace Localization {
namespace {

// Reads one record at a time; on a malformed record it reports the error and resumes on the line
// after the fault (after the opening quote's line for a quote never closed), so one bad quote
// costs one record, not the rest of the sheet.
class CsvParser {
 public:
  explicit CsvParser(std::string_view p_text) : text_(p_text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  CsvDocument Run() {
    CsvDocument document;
    while (pos_ < text_.size()) {
      if (AtLineEnd()) {  // a blank line
        SkipLineEnd();
        continue;
      }
      std::string error;
      if (std::optional<CsvRecord> record = ReadRecord(error)) {
        document.records.push_back(std::move(*record));
      } else {
        document.errors.push_back({errorLine_, error});
        ResumeAfterLine(resumePos_, errorLine_);
      }
    }
    return document;
  }

 private:
  [[nodiscard]] bool AtLineEnd() const {
    return text_[pos_] == '\n' || (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
  }
  void SkipLineEnd() {
    pos_ += text_[pos_] == '\r' ? 2 : 1;
    ++line_;
  }

  std::optional<CsvRecord> ReadRecord(std::string& p_error) {
    CsvRecord record;
    record.line = line_;
    for (;;) {
      std::string field;
      if (!ReadField(field, p_error)) return std::nullopt;
      record.fields.push_back(std::move(field));
      if (pos_ >= text_.size()) return record;
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      SkipLineEnd();  // ReadField stops only at a comma, a line end or the end of the text
      return record;
    }
  }

  bool ReadField(std::string& p_field, std::string& p_error) {
    if (pos_ < text_.size() && text_[pos_] == '"') return ReadQuotedField(p_field, p_error);
    while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
      const char c = text_[pos_];
      if (c == '"') return Fail(p_error, "a double quote inside an unquoted field (quote the whole field)");
      if (c == '\r') return Fail(p_error, "a carriage return without a line feed");
      p_field += c;
      ++pos_;
    }
    return true;
  }

  bool ReadQuotedField(std::string& p_field, std::string& p_error) {
    const std::size_t openLine = line_;
    const std::size_t openPos = pos_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) {
        errorLine_ = openLine;
        resumePos_ = openPos;
        p_error = "a quoted field is never closed";
        return false;
      }
      const char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          p_field += '"';
          ++pos_;
          continue;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
          return Fail(p_error, "text after the closing quote of a field");
        }
        return true;
      }
      if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') continue;  // a break in a cell is kept as LF
      if (c == '\n') ++line_;
      p_field += c;
    }
  }

  bool Fail(std::string& p_error, const char* p_message) {
    errorLine_ = line_;
    resumePos_ = pos_;
    p_error = p_message;
    return false;
  }

  // Continues at the start of the line after the one that holds p_pos.
  void ResumeAfterLine(std::size_t p_pos, std::size_t p_line) {
    pos_ = p_pos;
    line_ = p_line;
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) {
      ++pos_;
      ++line_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t errorLine_ = 0;
  std::size_t resumePos_ = 0;  // a position on the faulty line
};

}  // namespace

CsvDocument ReadCsv(std::string_view p_text) { return CsvParser(p_text).Run(); }

}  // namespace Localization
