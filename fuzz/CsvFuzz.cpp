// fuzz_csv: the term sheets' CSV reader on any bytes. It must never read out of bounds, and the
// records and errors it reports must stay in line order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/localization/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  const std::string_view text(reinterpret_cast<const char*>(p_data), p_size);
  const Localization::CsvDocument document = Localization::ReadCsv(text);
  std::size_t line = 0;
  for (const auto& record : document.records) {
    if (record.line <= line || record.fields.empty()) std::abort();
    line = record.line;
  }
  line = 0;
  for (const auto& error : document.errors) {
    if (error.line <= line || error.message.empty()) std::abort();
    line = error.line;
  }
  return 0;
}
