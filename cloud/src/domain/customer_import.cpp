/*
 * Turns a customer CSV into a plan of creates, updates and rejected rows, and merges a planned row
 * into a customer record. Planning parses the text, maps header names to column positions, then
 * checks the rows in file order; a bad row is recorded with its error and the rest go on. The
 * caller supplies the lookup for existing customers. Nothing is saved here: the fields of a
 * planned row are what the merge step takes.
 */
#include "domain/customer_import.hpp"

#include <algorithm>
#include <map>

#include "domain/csv.hpp"

namespace tendora {
namespace {

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string folded(const std::string& in) {
  std::string s = in;
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return trimmed(s);
}

// Our own exports guard formula characters with a leading apostrophe; take it off again.
std::string cell_value(const std::string& cell) {
  std::string s = trimmed(cell);
  // The apostrophe goes only when a formula character follows, so '=A1 becomes =A1 while 'abc
  // stays as it is.
  if (s.size() > 1 && s[0] == '\'' && std::string_view("=+-@").find(s[1]) != std::string_view::npos) s.erase(0, 1);
  return s;
}

// An unknown word gives nullopt rather than false, so the caller can tell a typing error from a
// refusal.
std::optional<bool> flag(const std::string& v) {
  const std::string f = folded(v);
  if (f == "true" || f == "yes" || f == "1") return true;
  if (f == "false" || f == "no" || f == "0") return false;
  return std::nullopt;
}

bool plausible_email(const std::string& e) {
  const auto at = e.find('@');
  if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
  const auto dot = e.find('.', at);
  return dot != std::string::npos && dot > at + 1 && dot + 1 < e.size() &&
         e.find_first_of(" ,;<>") == std::string::npos;
}

}  // namespace

Result<ImportPlan> plan_import(std::string_view text,
                               const std::function<std::optional<std::string>(const std::string&)>& find) {
  const CsvFile file = parse_csv(text);
  if (file.records.empty()) return bad_request("The file is empty", "empty_file");
  std::map<std::string, size_t> column;
  const auto& header = file.records.front().cells;
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string name = folded(header[i]);
    // Unknown columns are ignored, and when a header name repeats, the first one counts.
    if (std::find(kImportColumns.begin(), kImportColumns.end(), name) != kImportColumns.end() && !column.count(name))
      column[name] = i;
  }
  if (!column.count("email")) return bad_request("The file has no email column", "missing_email_column");
  // The header is not a data row. Subtracting 1 cannot wrap, since an empty file has already
  // returned.
  if (file.records.size() - 1 > kMaxImportRows)
    return bad_request("The file has more than 50,000 rows; split it and import each part", "too_many_rows");

  ImportPlan plan;
  std::map<std::string, int> seen;  // e-mail → first line
  for (size_t r = 1; r < file.records.size(); ++r) {
    const auto& rec = file.records[r];
    auto get = [&](const char* name) -> std::string {
      auto it = column.find(name);
      // A missing column and a row too short to reach it both read as empty.
      return it == column.end() || it->second >= rec.cells.size() ? "" : cell_value(rec.cells[it->second]);
    };
    ImportRow row;
    row.line = rec.line;
    row.email = folded(get("email"));
    row.preview = {{"line", rec.line},
                   {"email", row.email},
                   {"first_name", get("first_name")},
                   {"last_name", get("last_name")},
                   {"phone", get("phone")},
                   {"tags", get("tags")}};
    // Moves the row into the plan, so the caller must go on to the next row at once and not use it
    // again.
    auto fail = [&](std::string message) {
      row.error = std::move(message);
      ++plan.invalid;
      plan.rows.push_back(std::move(row));
    };
    if (row.email.empty()) {
      fail("Email is required");
      continue;
    }
    if (!plausible_email(row.email)) {
      fail("\"" + row.email + "\" is not a valid email address");
      continue;
    }
    if (auto dup = seen.find(row.email); dup != seen.end()) {
      fail("Duplicate email; line " + std::to_string(dup->second) + " already has it");
      continue;
    }
    json& f = row.fields;
    f["email"] = row.email;
    // Empty cells are left out of the fields, so an import does not blank out values the customer
    // already has.
    for (const char* k : {"first_name", "last_name", "phone", "notes"})
      if (auto v = get(k); !v.empty()) f[k] = v;
    if (auto v = get("language"); !v.empty()) f["locale"] = folded(v);
    if (auto v = get("tags"); !v.empty()) {
      json tags = json::array();
      size_t pos = 0;
      // Splits on bars, dropping empty and repeated tags: "a| b||a" gives a and b. After the last
      // tag pos is one past the size, which ends the loop.
      while (pos <= v.size()) {
        auto end = v.find('|', pos);
        if (end == std::string::npos) end = v.size();
        auto t = trimmed(v.substr(pos, end - pos));
        if (!t.empty() && std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
        pos = end + 1;
      }
      f["customer_tags"] = tags;
    }
    std::string bad_flag;
    for (const auto& [col, key] : {std::pair{"marketing_email", "email"}, std::pair{"marketing_sms", "sms"}}) {
      const auto v = get(col);
      // An empty consent cell means no change, not a refusal.
      if (v.empty()) continue;
      const auto b = flag(v);
      if (!b) {
        bad_flag = std::string(col) + " must be true, false, yes, no, 1 or 0";
        break;
      }
      f["marketing_consent"][key] = *b;
      // The e-mail choice is written twice, here and under marketing_consent, and the two must
      // agree.
      if (std::string_view(key) == "email") f["marketing_opt_in"] = *b;
    }
    if (!bad_flag.empty()) {
      fail(bad_flag);
      continue;
    }
    json address = json::object();
    for (const char* k : {"address_line_1", "address_line_2", "city", "state", "postal_code", "country"})
      if (auto v = get(k); !v.empty()) address[k] = v;
    if (!address.empty()) f["address"] = address;
    // Noted only after all checks have passed, so a rejected row does not make a later, correct
    // row with the same address a duplicate.
    seen[row.email] = rec.line;
    row.existing = find(row.email);
    ++(row.existing ? plan.updated : plan.created);
    plan.rows.push_back(std::move(row));
  }
  return plan;
}

// Works on its own copy of the record and returns it. Tags, consent and addresses are merged with
// what is there, while other fields replace the old value. A record that is not an object starts
// out empty.
json apply_import_row(json c, const json& fields) {
  if (!c.is_object()) c = json::object();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& k = it.key();
    if (k == "customer_tags") {
      json tags = c.value("customer_tags", json::array());
      if (!tags.is_array()) tags = json::array();
      for (const auto& t : it.value())
        if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
      c["customer_tags"] = tags;
    } else if (k == "marketing_consent") {
      json consent = c.value("marketing_consent", json::object());
      if (!consent.is_object()) consent = json::object();
      // Merged key by key, so a row that sets just sms leaves the stored email choice alone.
      for (auto m = it.value().begin(); m != it.value().end(); ++m) consent[m.key()] = m.value();
      c["marketing_consent"] = consent;
    } else if (k == "address") {
      json addresses = c.value("addresses", json::array());
      if (!addresses.is_array()) addresses = json::array();
      // Two addresses count as the same when these four fields match exactly, a missing one
      // reading as empty. A differing second line or state alone adds no new address.
      auto same = [&](const json& a) {
        for (const char* f : {"address_line_1", "city", "postal_code", "country"})
          if (a.value(f, "") != it.value().value(f, "")) return false;
        return true;
      };
      if (std::none_of(addresses.begin(), addresses.end(), same)) {
        json a = it.value();
        // Must be read before the push: the first address becomes the default, and later ones
        // leave the existing default in place.
        a["is_default"] = addresses.empty();
        addresses.push_back(a);
      }
      c["addresses"] = addresses;
    } else {
      c[k] = it.value();
    }
  }
  return c;
}

}  // namespace tendora
