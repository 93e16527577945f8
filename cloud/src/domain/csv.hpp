#pragma once
// CSV as spreadsheets write it (RFC 4180: quoted cells, doubled quotes, CRLF or LF), and cells
// written so that a spreadsheet never runs them as formulas.
#include <string>
#include <string_view>
#include <vector>

namespace tendora {

struct CsvRecord {
  int line = 0;  // the file line the record starts on, from 1
  std::vector<std::string> cells;
};

struct CsvFile {
  std::vector<CsvRecord> records;
  bool unterminated_quote = false;  // the file ended inside a quoted cell
};

// A UTF-8 byte-order mark is dropped; blank lines are skipped.
CsvFile parse_csv(std::string_view text);

// A cell quoted only when it needs it; a leading = + - @ TAB or CR is prefixed with ' inside quotes.
std::string csv_cell(std::string_view value);
// Every cell quoted (the order exports), with the same formula guard.
std::string csv_quoted(std::string_view value);

}  // namespace tendora
