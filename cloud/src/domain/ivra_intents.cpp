/*
 * Reads a shop owner's sentence into one IvraIntent by keyword and regex rules, with helpers to
 * match product or customer words and to print money. parse_ivra_intent lower-cases the text,
 * looks for an amount and tests the kinds in a fixed order, where the first that fits wins;
 * expense and order then pull out their details. Patterns run on the lower-case copy while names
 * and notes are cut from the original at the same positions, so both strings must keep equal
 * length.
 */
#include "domain/ivra_intents.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tendora {
namespace {

std::string lowered(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n.,;:!?");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n.,;:!?");
  return s.substr(b, e - b + 1);
}

// Matches each entry as a regex at the start of a word but not to its end: "reconcil" finds
// "reconciliation", while "paid" doesn't find "unpaid". The text must already be lower case, like
// the entries.
bool has(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) {
    const std::regex re(std::string("(^|[^a-z])") + w);
    return std::regex_search(text, re);
  });
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (unsigned char c : lowered(text)) {
    if (std::isalnum(c)) {
      cur.push_back(static_cast<char>(c));
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

const std::map<std::string, int64_t>& number_words() {
  static const std::map<std::string, int64_t> words = {
      {"a", 1},     {"an", 1},    {"one", 1},  {"two", 2},  {"three", 3}, {"four", 4},  {"five", 5},  {"six", 6},
      {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"moja", 1},  {"mbili", 2}, {"tatu", 3},  {"nne", 4},
      {"tano", 5},  {"sita", 6},  {"saba", 7}, {"nane", 8}, {"tisa", 9},  {"kumi", 10}, {"dozen", 12}};
  return words;
}

// The first money amount: "1,200", "KES 300", "ksh1200.50", "1.5k".
std::optional<int64_t> amount_in(const std::string& text) {
  static const std::regex money(
      R"((?:ksh|kes|sh)?\.?\s*([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\.([0-9]{1,2}))?\s*(k\b)?)");
  for (std::sregex_iterator it(text.begin(), text.end(), money), end; it != end; ++it) {
    const auto& m = *it;
    std::string whole = m[1].str();
    whole.erase(std::remove(whole.begin(), whole.end(), ','), whole.end());
    // A date's digits are not an amount.
    const auto after = static_cast<size_t>(m.position(0) + m.length(0));
    if (after < text.size() && text[after] == '-') continue;
    if (m.position(0) > 0 && text[static_cast<size_t>(m.position(0)) - 1] == '-') continue;
    // Twelve digits times 100 and then 1000 stay below 10^17, well inside int64_t; a longer number
    // ends the search with no amount.
    if (whole.size() > 12) return std::nullopt;
    // "1,200.5" gives 1200 * 100 + 50 = 120050 cents, since a single decimal digit means tenths.
    // "1.5k" gives 100 + 50 = 150, then times 1000: 150000 cents, or 1,500 shillings.
    int64_t cents = std::stoll(whole) * 100;
    if (m[2].matched) cents += std::stoll(m[2].str().size() == 1 ? m[2].str() + "0" : m[2].str());
    if (m[3].matched) cents *= 1000;
    return cents;
  }
  return std::nullopt;
}

int period_days(const std::string& t, bool& yesterday) {
  yesterday = has(t, {"yesterday", "jana"});
  if (has(t, {"this month", "month", "30 days", "mwezi"})) return 30;
  if (has(t, {"this week", "week", "7 days", "wiki"})) return 7;
  return 1;
}

std::string text_after(const std::string& original, const std::string& lower, const std::regex& re) {
  std::smatch m;
  if (!std::regex_search(lower, m, re)) return "";
  return original.substr(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)));
}

IvraIntent expense(const std::string& original, const std::string& t, int64_t cents, const std::string& today) {
  IvraIntent in;
  in.kind = IvraIntentKind::Expense;
  in.amount_cents = cents;
  in.date = today;
  if (has(t, {"yesterday", "jana"})) in.date = previous_day(today);
  std::smatch d;
  static const std::regex iso(R"((\d{4}-\d{2}-\d{2}))");
  if (std::regex_search(t, d, iso)) in.date = d[1].str();
  static const std::regex stop(R"(\s+(?:yesterday|today|jana|leo|on \d{4}-\d{2}-\d{2}|to |paid to )|[.,;!?]|$)");
  auto until_stop = [&](const std::string& from) {
    std::smatch s;
    const std::string low = lowered(from);
    return std::regex_search(low, s, stop) ? trimmed(from.substr(0, static_cast<size_t>(s.position(0))))
                                           : trimmed(from);
  };
  // The letter and the non-digit after it keep "on 2024-05-01" from being read as a note. "Paid
  // 500 for lunch to Mary yesterday" gives the note "lunch" and, below, the payee "Mary", as
  // until_stop cuts each at the next stop word.
  static const std::regex for_what(R"((?:\bfor|\bkwa|\bon)\s+([a-z][^\d].*))");
  in.note = until_stop(text_after(original, t, for_what));
  static const std::regex to_whom(R"(\b(?:paid to|to|kwa)\s+([a-z].*))");
  const std::string payee = until_stop(text_after(original, t, to_whom));
  // "kwa" starts both patterns, so "nimelipa 500 kwa chakula" yields "chakula" twice; it is then
  // kept as the note alone.
  if (!payee.empty() && payee != in.note) in.payee = payee;
  // These are the same limits check_ivra_action sets for an expense's note and payee.
  if (in.note.size() > 1000) in.note.resize(1000);
  if (in.payee.size() > 200) in.payee.resize(200);
  return in;
}

IvraIntent order(const std::string& original, const std::string& t) {
  IvraIntent in;
  in.kind = IvraIntentKind::Order;
  // "for Jane: 2 sugar 1kg and a soda", "for Jane with 2 sugar", "ya Jane: ..."
  static const std::regex who(R"(\b(?:for|ya|la|kwa)\s+([^:,]+?)\s*(?::|\bwith\b|\bna\b(?=\s*\d)|,|$))");
  std::smatch m;
  std::string rest;
  // The name ends at the first colon, comma, "with" or the end of the text; "na" ends it only
  // before a number, as in "kwa Jane na 2 sukari". Without such a phrase rest stays empty, and the
  // order has neither customer nor items.
  if (std::regex_search(t, m, who)) {
    in.customer = trimmed(original.substr(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1))));
    rest = original.substr(static_cast<size_t>(m.position(0) + m.length(0)));
  }
  static const std::regex split(R"(\s*(?:,|\band\b|\bna\b|\bplus\b|;|\+)\s*)", std::regex::icase);
  for (std::sregex_token_iterator it(rest.begin(), rest.end(), split, -1), end; it != end; ++it) {
    const std::string part = trimmed(*it);
    if (part.empty()) continue;
    IvraOrderWish wish;
    auto ws = words_of(part);
    if (ws.empty()) continue;
    std::string first = ws.front();
    size_t skip = 0;
    // Up to five digits are a quantity, while a longer run stays in the product words. "2 sugar
    // 1kg" gives quantity 2 and words "sugar 1kg".
    if (std::all_of(first.begin(), first.end(), ::isdigit) && first.size() <= 5) {
      wish.quantity = std::stoll(first);
      skip = 1;
    } else if (auto n = number_words().find(first); n != number_words().end()) {
      wish.quantity = n->second;
      skip = 1;
    } else if (first.size() > 1 && first[0] == 'x' && std::all_of(first.begin() + 1, first.end(), ::isdigit)) {
      wish.quantity = std::stoll(first.substr(1));
      skip = 1;
    }
    std::string words;
    for (size_t i = skip; i < ws.size(); ++i) {
      if (!words.empty()) words += ' ';
      words += ws[i];
    }
    if (words.empty()) continue;
    wish.words = words;
    in.items.push_back(wish);
  }
  return in;
}

}  // namespace

std::string previous_day(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return date;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024-03-01 steps to day 0, then to month 2, and takes that month's last day: 2024-02-29, as
  // 2024 is a leap year. 2025-01-01 also steps the year, to 2024-12-31.
  if (--d == 0) {
    if (--m == 0) {
      m = 12;
      --y;
    }
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    d = days[m - 1] + (m == 2 && leap ? 1 : 0);
  }
  char out[11];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

IvraIntent parse_ivra_intent(const std::string& text, const std::string& today) {
  const std::string t = lowered(text);
  IvraIntent in;
  const bool sw =
      has(t, {"nime", "ngapi", "leo", "jana", "gharama", "matumizi", "mauzo", "agizo", "bidhaa", "tengeneza"});
  const auto cents = amount_in(t);
  // The order of these tests matters. A spending word with an amount above zero records an
  // expense, and without one it can fall through to the Spending question. Best sellers must come
  // before Sales because "best selling" also holds "sell".
  if (has(t, {"reconcil", "patanisha"})) {
    in.kind = IvraIntentKind::Reconcile;
  } else if (has(t, {"order", "agizo", "oda"}) &&
             has(t, {"make", "create", "new", "prepare", "place", "tengeneza", "weka", "for"}) &&
             !has(t, {"how many", "ngapi", "pending"})) {
    in = order(text, t);
  } else if (cents && *cents > 0 &&
             has(t, {"expense", "spent", "spend", "paid", "pay ", "record", "gharama", "matumizi", "nimetumia",
                     "nimelipa"})) {
    in = expense(text, t, *cents, today);
  } else if (has(t, {"invoice", "unpaid", "owe", "deni", "ankara"})) {
    in.kind = IvraIntentKind::Unpaid;
  } else if (has(t, {"best sell", "best-sell", "top product", "top sell", "most popular", "inauzwa zaidi"})) {
    in.kind = IvraIntentKind::BestSellers;
    in.days = 30;
  } else if (has(t, {"low", "running out", "out of stock", "restock", "stock", "zimeisha", "zinaisha"})) {
    in.kind = IvraIntentKind::LowStock;
  } else if (has(t, {"spend", "spent", "expense", "gharama", "matumizi"})) {
    in.kind = IvraIntentKind::Spending;
    in.days = period_days(t, in.yesterday);
    if (in.days == 1 && !in.yesterday && has(t, {"month"})) in.days = 30;
  } else if (has(t, {"sell", "sold", "sales", "revenue", "made", "nimeuza", "mauzo", "uza"})) {
    in.kind = IvraIntentKind::Sales;
    in.days = period_days(t, in.yesterday);
  }
  // expense and order hand back a fresh IvraIntent, so the flag must be set after the branches or
  // it would be lost.
  in.swahili = sw;
  return in;
}

std::optional<std::string> best_match(const std::string& words, const std::vector<IvraCandidate>& candidates) {
  const auto wanted = words_of(words);
  if (wanted.empty()) return std::nullopt;
  double best = 0;
  std::optional<std::string> id;
  for (const auto& c : candidates) {
    const auto have = words_of(c.text);
    const std::set<std::string> set(have.begin(), have.end());
    int hits = 0;
    // The plural rule goes one way: a wished "sodas" finds "soda", but a wished "soda" doesn't
    // find "sodas". Words of three letters or fewer, such as "gas", keep their s.
    for (const auto& w : wanted) {
      // "sodas" finds "soda", "sugar" finds "sugar".
      const bool hit =
          set.count(w) > 0 || (w.size() > 3 && w.back() == 's' && set.count(w.substr(0, w.size() - 1)) > 0);
      hits += hit ? 1 : 0;
    }
    if (hits == 0) continue;
    // Cover what was asked first, then prefer the shorter title (fewer words left unexplained).
    const double score =
        hits * 10.0 / static_cast<double>(wanted.size()) -
        0.1 *
            static_cast<double>(have.size() - static_cast<size_t>(std::min<int>(hits, static_cast<int>(have.size()))));
    // For "sugar 1kg", the title "Sugar 1kg" scores 10, "Brown Sugar 1kg" 9.9 and "Sugar 2kg" 5 -
    // 0.1 = 4.9. The strict test keeps the earlier candidate on a tie. std::min above matters when
    // a repeated wish word makes hits exceed the title's words, as the unsigned subtraction would
    // wrap.
    if (score > best) {
      best = score;
      id = c.id;
    }
  }
  return id;
}

std::string ksh(double amount) {
  // The amount is in shillings and is rounded to whole cents first, so the rest is integer work:
  // -1200.5 becomes -120050 cents and prints as "-Ksh 1,200.50".
  const int64_t cents = std::llround(amount * 100);
  const std::string digits = std::to_string(std::llabs(cents) / 100);
  std::string out = cents < 0 ? "-Ksh " : "Ksh ";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  if (cents % 100 != 0) {
    char frac[4];
    std::snprintf(frac, sizeof frac, ".%02lld", static_cast<long long>(std::llabs(cents) % 100));
    out += frac;
  }
  return out;
}

}  // namespace tendora
