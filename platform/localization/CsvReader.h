// A strict reader of comma-separated text as spreadsheets save it (RFC 4180): fields separated by
// commas, records by CRLF or LF, a field in double quotes may hold commas, line breaks and doubled
// quotes. A malformed record is reported with its line and skipped; the records around it are kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Localization {

struct CsvRecord {
  std::size_t line = 0;  // 1-based line on which the record starts
  std::vector<std::string> fields;
};

struct CsvError {
  std::size_t line = 0;
  std::string message;
};

struct CsvDocument {
  std::vector<CsvRecord> records;
  std::vector<CsvError> errors;
};

// Blank lines are skipped; a UTF-8 byte-order mark at the start is ignored.
CsvDocument ReadCsv(std::string_view p_text);

}  // namespace Localization
