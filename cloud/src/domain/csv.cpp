/*
 * Reads CSV text one character at a time into records and writes single cells back out. The parser
 * has two states, inside and outside quotes; commas and line breaks count as separators only
 * outside. Both writers share one quoting helper, so the formula guard is the same for each.
 */
#include "domain/csv.hpp"

namespace tendora {

CsvFile parse_csv(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CsvFile out;
  CsvRecord rec;
  std::string cell;
  bool quoted = false, any = false;
  int line = 1;
  rec.line = 1;
  auto end_cell = [&] {
    rec.cells.push_back(std::move(cell));
    cell.clear();
  };
  auto end_record = [&] {
    end_cell();
    // A line holding just "" is kept as a record, because its quote set any.
    const bool blank = rec.cells.size() == 1 && rec.cells[0].empty() && !any;
    if (!blank) out.records.push_back(std::move(rec));
    rec = CsvRecord{};
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        // Line breaks inside quotes are counted too, so the next record reports its true starting
        // line.
        if (c == '\n') ++line;
        cell.push_back(c);
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      end_cell();
      any = true;
    } else if (c == '\r' || c == '\n') {
      // CRLF is taken as one break; otherwise each would count as two lines.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_record();
      rec.line = ++line;
    } else {
      cell.push_back(c);
      any = true;
    }
  }
  out.unterminated_quote = quoted;
  // Adds a last record that no line break ends.
  if (any || !cell.empty()) end_record();
  return out;
}

namespace {
bool formula_like(std::string_view v) {
  // A leading tab or carriage return is dropped by some spreadsheets, which then read the rest.
  return !v.empty() && std::string_view("=+-@\t\r").find(v[0]) != std::string_view::npos;
}

std::string quote(std::string_view v) {
  std::string out = "\"";
  // The cell =1+1 is written as "'=1+1".
  if (formula_like(v)) out += "'";
  for (char ch : v) {
    if (ch == '"')
      out += "\"\"";
    else
      out.push_back(ch);
  }
  return out + "\"";
}
}  // namespace

std::string csv_cell(std::string_view v) {
  if (v.find_first_of(",\"\n\r") == std::string_view::npos && !formula_like(v)) return std::string(v);
  return quote(v);
}

std::string csv_quoted(std::string_view v) { return quote(v); }

}  // namespace tendora
