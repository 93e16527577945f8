/*
 * Fills the visits table with invented storefront sessions for one shop, each walking from a
 * landing page towards a purchase and dropping out at random on the way. Every random choice comes
 * from one Dice with a fixed seed, so the same products in the same order give the same sessions,
 * while timestamps are counted back from the current clock. Because all sessions share that
 * sequence, adding, removing or reordering a single draw changes everything generated after it.
 */
#include "seed_analytics.hpp"

#include <cctype>
#include <cstdint>

#include "domain/clock.hpp"

namespace tendora {
namespace {

using nlohmann::json;

// A fixed sequence, so every demo shop tells the same story.
struct Dice {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 bits, since the low bits of such a generator repeat in short cycles.
    return static_cast<uint32_t>(state >> 33);
  }
  // n must be positive, as a zero would divide by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&items)[N], const int (&weights)[N]) {
    // Weights are relative and need not add up to 100, but their sum must be positive. With
    // kSourceWeights a roll of 60 loses 34, then 24, and the remaining 2 is under 18, giving
    // "whatsapp".
    int total = 0;
    for (int w : weights) total += w;
    int r = below(total);
    for (size_t i = 0; i < N; ++i) {
      if (r < weights[i]) return items[i];
      r -= weights[i];
    }
    return items[0];
  }
};

// Runs of other characters collapse to one dash, with none at either end: "Tea & Cup!" becomes
// "tea-cup".
std::string slug_of(const std::string& title) {
  std::string out;
  for (char ch : title) {
    // std::isalnum is undefined for negative values, which a plain char can hold in UTF-8 text.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(std::tolower(c)));
    } else if (!out.empty() && out.back() != '-') {
      out.push_back('-');
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

constexpr const char* kSources[] = {"direct", "google", "whatsapp", "instagram", "facebook", "tiktok", "twitter"};
constexpr int kSourceWeights[] = {34, 24, 18, 12, 7, 4, 1};
constexpr const char* kCountries[] = {"KE", "UG", "TZ", "RW", "US", "GB", ""};
constexpr int kCountryWeights[] = {72, 8, 7, 3, 4, 3, 3};
constexpr const char* kDevices[] = {"mobile", "desktop", "tablet"};
constexpr int kDeviceWeights[] = {68, 27, 5};
constexpr const char* kCollections[] = {"/collections/all", "/collections/kitchen-essentials",
                                        "/collections/new_arrivals"};

}  // namespace

// Adds rows without clearing earlier ones, so a second call would repeat the session ids from s1.
// Committing is left to the caller.
void seed_analytics(WriteTx& tx, const std::string& shop, const std::vector<json>& products) {
  // Also keeps the product draw below from calling below(0).
  if (products.empty()) return;
  Dice dice{20260101};
  const int64_t day = 86400000;
  const int64_t now = now_ms();
  int session_no = 0;
  // One session: a landing page, a product or two, and perhaps the way to a purchase.
  auto session = [&](int64_t start, bool recent) {
    const std::string id = "s" + std::to_string(++session_no);
    const std::string source = dice.pick(kSources, kSourceWeights);
    const std::string country = dice.pick(kCountries, kCountryWeights);
    const std::string device = dice.pick(kDevices, kDeviceWeights);
    const bool returning = dice.chance(30);
    const json& product = products[static_cast<size_t>(dice.below(static_cast<int>(products.size())))];
    const std::string title = product.value("title", "");
    const std::string pid = product.value("_id", "");
    const std::string product_path = "/products/" + slug_of(title);
    // Shared links land on a product with a ref; the rest mostly on the home page.
    const bool shared = (source == "whatsapp" || source == "instagram" || source == "facebook") && dice.chance(60);
    // Built from the session number, so no two sessions share a ref: session 7 gets "0000100007".
    const std::string ref = shared ? "0000" + std::to_string(100000 + session_no) : "";
    int64_t at = start;
    auto event = [&](const char* name, const char* page, const std::string& path, const std::string& ptitle,
                     const std::string& product_id, double revenue) {
      auto insert = tx.db().prepare(
          "INSERT INTO visits(shop, session_id, event, page, path, title, product_id, country, source, device, ref, "
          "repeat_visit, revenue, at_ms) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)");
      insert.bind(1, shop).bind(2, id).bind(3, name).bind(4, page).bind(5, path).bind(6, ptitle);
      insert.bind(7, product_id).bind(8, country).bind(9, source).bind(10, device).bind(11, ref);
      insert.bind(12, int64_t{returning ? 1 : 0}).bind(13, revenue).bind(14, at);
      insert.run();
      // Moves the clock after the insert, so the first event falls exactly on start. Later ones
      // follow 20 seconds apart in recent sessions, otherwise 40 to 159.
      at += int64_t{recent ? 20 : 40 + dice.below(120)} * 1000;
    };
    if (shared) {
      event("page_view", "product", product_path, title, pid, 0);
    } else {
      // Six in ten land on the home page, two on a collection, one each on search and about-us.
      switch (dice.below(10)) {
        case 0:
          event("page_view", "search", "/search?q=" + slug_of(title).substr(0, 6), "", "", 0);
          break;
        case 1:
        case 2:
          event("page_view", "collection", kCollections[dice.below(3)], "", "", 0);
          break;
        case 3:
          event("page_view", "page", "/pages/about-us", "", "", 0);
          break;
        default:
          event("page_view", "home", "/", "", "", 0);
      }
      // Three in ten of these visitors leave after the landing page.
      if (!dice.chance(70)) return;
      event("page_view", "product", product_path, title, pid, 0);
    }
    if (dice.chance(40)) event("page_view", "product", product_path, title, pid, 0);
    // Of sessions that reach a product, about 6.3% buy: 0.28 * 0.45 * 0.50.
    if (!dice.chance(28)) return;
    event("add_to_cart", "product", product_path, title, pid, 0);
    event("page_view", "cart", "/cart", "", "", 0);
    if (!dice.chance(45)) return;
    event("begin_checkout", "checkout", "/checkout", "", "", 0);
    if (!dice.chance(50)) return;
    const double price = product.value("price", 0.0);
    // One or two units; the only event with revenue.
    event("purchase", "checkout", "/checkout/thank-you", "", "", price * (1 + dice.below(2)));
  };
  // Sixty days, a little busier at weekends and growing through the month.
  for (int d = 60; d >= 1; --d) {
    const int64_t day_start = now - int64_t{d} * day;
    // The oldest day gets 14 to 23 sessions, the newest 36 to 45 (14 + 14 + 8 plus the roll).
    const int count = 14 + (60 - d) / 4 + dice.below(10) + ((d % 7 < 2) ? 8 : 0);
    for (int i = 0; i < count; ++i) session(day_start + int64_t{dice.below(23 * 60)} * 60000, false);
  }
  // Visitors on the storefront now.
  for (int i = 0; i < 4; ++i) session(now - int64_t{4 - i} * 60000 - 90000, true);
}

}  // namespace tendora
