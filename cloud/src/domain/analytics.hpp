#pragma once
// The storefront and sales figures of one period, worked out from the shop's orders and its visit log.
// Pure: the caller loads the rows; nothing here touches the store.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tendora::analytics {

using nlohmann::json;

inline constexpr int64_t kDayMs = 86400000;
inline constexpr int kLiveWindowMinutes = 5;

// One storefront event of the visit log.
struct Visit {
  std::string session_id;
  std::string event;  // page_view, add_to_cart, begin_checkout, purchase
  std::string page;   // home, product, collection, search, page, cart, checkout, account
  std::string path;
  std::string title;
  std::string product_id;
  std::string country;  // two-letter code, or empty when unknown
  std::string source;   // direct, google, whatsapp, …
  std::string device;   // desktop, mobile, tablet
  std::string ref;      // the share link's ref, when the visit came through one
  bool returning = false;
  double revenue = 0;  // a purchase's amount
  int64_t at_ms = 0;
};

struct OrderItem {
  std::string product_id;
  std::string title;
  int64_t units = 0;
  double revenue = 0;
};

struct Order {
  int64_t at_ms = 0;
  std::string status;
  bool paid = false;
  double total = 0;
  double discount = 0;
  std::string customer;  // an id or an e-mail, empty for a walk-in
  std::string country;
  std::string code;  // the voucher or discount code used, if any
  std::vector<OrderItem> items;
};

struct Product {
  std::string title;
  std::string slug;
  std::string image;
};

// Days of a period key ("7d", "30d", "90d"), or nullopt for anything else.
std::optional<int> period_days(const std::string& period);

// Change against the previous period in percent, one decimal; null when the previous figure was 0.
json change_pct(double current, double previous);

json analytics_record(const std::vector<Order>& orders, const std::vector<Visit>& visits,
                      const std::map<std::string, Product>& products, int days, int64_t now_ms,
                      const std::string& currency);

json marketing_record(const std::vector<Order>& orders, const std::vector<Visit>& visits,
                      const std::map<std::string, Product>& products, int days, int64_t now_ms);

}  // namespace tendora::analytics
