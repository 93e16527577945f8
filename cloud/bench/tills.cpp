// Many tills at once: each pushes its day of offline sales in batches, resending some batches as
// a till does when a reply is lost. Every sale must be stored exactly once; push latency and the
// total time are the medians of several runs. Talks only to the loopback port it is given.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "domain/crypto.hpp"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Both sizes are set only by main before the first run; the till threads then read them without a
// lock.
int kTills = 50;
int kSalesPerTill = 1000;
// kSalesPerTill must stay a multiple of this, because tills push only whole batches.
constexpr int kBatch = 25;
constexpr int kResendEvery = 10;  // every tenth batch is sent twice

int port = 0;

// The client belongs to the caller, which sets its timeout. Failures throw, so this serves only
// the setup and the final pull; pushes go straight through each till's own client, where a failure
// is counted instead.
json request(httplib::Client& cli, const std::string& method, const std::string& path, const json& body,
             const std::string& token) {
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  auto r = method == "GET" ? cli.Get(path.c_str(), h) : cli.Post(path.c_str(), h, body.dump(), "application/json");
  if (!r) throw std::runtime_error("no answer for " + path);
  if (r->status >= 300) throw std::runtime_error(path + " answered " + std::to_string(r->status) + ": " + r->body);
  return json::parse(r->body);
}

std::string sign_up(httplib::Client& cli, const std::string& email) {
  request(cli, "POST", "/api/v1/auth/send-verification-code", {{"email", email}}, "");
  std::string code;
  for (const auto& m : request(cli, "GET", "/dev/outbox", nullptr, ""))
    if (m["recipient"] == email) code = m["code"];
  request(cli, "POST", "/api/v1/auth/verify-email", {{"email", email}, {"code", code}}, "");
  return request(cli, "POST", "/api/v1/auth/register",
                 {{"email", email},
                  {"password", "Bench#1234"},
                  {"first_name", "Bench"},
                  {"last_name", "Tills"},
                  {"store_name", "Bench Branches"},
                  {"country", "Kenya"}},
                 "")["token"];
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Nearest rank over a sorted copy; v must not be empty. A default run gives 50 * 44 = 2,200
// samples, so p99 reads index round(0.99 * 2199) = 2177.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(std::lround(p * static_cast<double>(v.size() - 1))))];
}

// With an even count the upper middle value is taken, not an average: 4 runs give index round(1.5)
// = 2.
double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// lost counts sale keys that no order came back for, and doubled the order ids beyond the first
// under one key. refused counts results other than ok or dedup, plus 25 for a push that failed as
// a whole.
struct Run {
  double p50 = 0, p99 = 0, total_ms = 0;
  long lost = 0, doubled = 0, refused = 0;
};

// Signs up a fresh shop, lets all tills push at once, then pulls everything back and compares it
// with the keys that were generated. A new shop per call keeps one run's orders out of the next
// run's counts.
Run run_once() {
  Run out;
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(120, 0);
  const std::string token = sign_up(cli, "tills-" + tendora::random_hex(8) + "@bench.test");
  // Stock is far above demand: 50,000 default sales of 3 units need 150,000 in all, less than the
  // 1,000,000 each single product starts with.
  std::vector<std::string> products;
  for (int i = 0; i < 40; ++i)
    products.push_back(request(cli, "POST", "/api/v1/products",
                               {{"title", "Item " + std::to_string(i)}, {"price", 100 + i}, {"stock", 1000000}},
                               token)["_id"]);

  // Sale keys are unique across shops on one database; each run's tills have their own.
  const std::string run = tendora::random_hex(6);
  // Pushing and the loss check must build the same key, so both go through this lambda.
  auto key_of = [&](int till, int i) { return run + "-till" + std::to_string(till) + "-sale" + std::to_string(i); };
  std::mutex m;
  std::vector<double> latencies;
  std::atomic<long> refused{0};
  std::vector<std::thread> tills;
  const auto t0 = Clock::now();
  for (int till = 0; till < kTills; ++till)
    tills.emplace_back([&, till] {
      httplib::Client own("127.0.0.1", port);
      own.set_read_timeout(120, 0);
      std::vector<double> mine;
      for (int first = 0, b = 0; first < kSalesPerTill; first += kBatch, ++b) {
        json batch = json::array();
        for (int i = first; i < first + kBatch; ++i) {
          const std::string key = key_of(till, i);
          // Tills sell overlapping products: till 3 at sale 10 takes indexes 13 and 31. For tills
          // 0, 20 and 40 both lines name the same product.
          const std::string& a = products[static_cast<size_t>((till + i) % 40)];
          const std::string& c = products[static_cast<size_t>((till * 7 + i) % 40)];
          // The key serves as mutation id and as client_uuid, which the final check reads back.
          // The totals match the lines: 1 * 150 + 2 * 200 = 550.
          batch.push_back({{"id", key},
                           {"table", "orders"},
                           {"op", "upsert"},
                           {"row",
                            {{"_id", tendora::object_id()},
                             {"client_uuid", key},
                             {"items",
                              {{{"_id", tendora::object_id()}, {"product_id", a}, {"price", 150}, {"quantity", 1}},
                               {{"_id", tendora::object_id()}, {"product_id", c}, {"price", 200}, {"quantity", 2}}}},
                             {"subtotal", 550},
                             {"total", 550},
                             {"payment", {{"status", "paid"}, {"method", "cash"}}},
                             {"platform", "pos-offline"}}}});
        }
        // Built once per batch, so a resend carries the same keys and order ids as the first send.
        const json body = {{"mutations", batch}};
        // b % 10 == 9 picks batches 9, 19, 29 and 39 of the default 40, so each till makes 44
        // pushes.
        for (int send = 0; send < (b % kResendEvery == kResendEvery - 1 ? 2 : 1); ++send) {
          const auto t = Clock::now();
          auto r =
              own.Post("/api/v1/sync/push", {{"Authorization", "Bearer " + token}}, body.dump(), "application/json");
          // Recorded before the status is looked at, so failed pushes and resends count in the
          // latencies too.
          mine.push_back(ms_since(t));
          if (!r || r->status != 200) {
            refused += kBatch;
            continue;
          }
          for (const auto& res : json::parse(r->body)["results"])
            if (res.value("status", "") != "ok" && res.value("status", "") != "dedup") ++refused;
        }
      }
      std::lock_guard lock(m);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  // After the joins no other thread touches latencies, so it is read without the lock.
  for (auto& t : tills) t.join();
  out.total_ms = ms_since(t0);
  out.p50 = percentile(latencies, 0.5);
  out.p99 = percentile(latencies, 0.99);
  out.refused = refused;

  // Every sale key under one order: a pull may bring an order twice when it changed meanwhile
  // (fiscalised), so orders are counted by their ids.
  std::map<std::string, std::set<std::string>> seen;
  std::string cursor;
  for (int page = 0; page < 1000; ++page) {
    auto reply = request(cli, "GET", "/api/v1/sync/pull?limit=5000" + (cursor.empty() ? "" : "&cursor=" + cursor),
                         nullptr, token);
    // The set drops repeats of an order id; a key with two different ids ends at size 2 and adds 1
    // to doubled.
    for (const auto& row : reply["changes"]["orders"]) seen[row.value("client_uuid", "")].insert(row.value("_id", ""));
    if (!reply["has_more"].get<bool>()) break;
    cursor = reply["next_cursor"];
  }
  for (int till = 0; till < kTills; ++till)
    for (int i = 0; i < kSalesPerTill; ++i)
      if (!seen.contains(key_of(till, i))) ++out.lost;
  for (const auto& [key, ids] : seen) out.doubled += static_cast<long>(ids.size()) - 1;
  return out;
}

void print(const std::string& name, double value, const char* unit, const std::string& target, bool met) {
  std::printf("%s: %.1f %s   (target: %s)%s\n", name.c_str(), value, unit, target.c_str(), met ? "" : "   misses");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cloud-tills PORT ENGINE [runs [tills sales-per-till]]\n");
    return 2;
  }
  port = std::atoi(argv[1]);
  const std::string engine = argv[2];
  // At least one run, as median needs a sample.
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  // The two sizes are taken only as a pair; a till count alone is ignored.
  if (argc > 5) {
    kTills = std::max(1, std::atoi(argv[4]));
    // Rounds down to whole batches, with one batch as the minimum: 1,010 becomes 1,000 and 10
    // becomes 25.
    kSalesPerTill = std::max(kBatch, std::atoi(argv[5]) / kBatch * kBatch);
  }
  // Only PostgreSQL is held to latency limits; the limits on lost, doubled and refused sales apply
  // to any engine.
  const bool targeted = engine == "postgresql";
  try {
    std::vector<double> p50, p99, total;
    long lost = 0, doubled = 0, refused = 0;
    for (int r = 0; r < runs; ++r) {
      const Run one = run_once();
      p50.push_back(one.p50);
      p99.push_back(one.p99);
      total.push_back(one.total_ms);
      // The worst run is kept, not the median, so a sale lost in just one run still shows.
      lost = std::max(lost, one.lost);
      doubled = std::max(doubled, one.doubled);
      refused = std::max(refused, one.refused);
    }
    std::printf("%d tills x %d sales in batches of %d at once on %s (every %dth batch resent), median of %d runs\n",
                kTills, kSalesPerTill, kBatch, engine.c_str(), kResendEvery, runs);
    const std::string p99_target = targeted ? "<= 250 ms" : "none, for comparison";
    print("  /sync/push p50 (batch of 25)", median(p50), "ms", targeted ? "<= 250 ms" : "none, for comparison", true);
    print("  /sync/push p99 (batch of 25)", median(p99), "ms", p99_target, !targeted || median(p99) <= 250);
    print("  time to store all " + std::to_string(kTills * kSalesPerTill) + " sales", median(total), "ms",
          "none, for comparison", true);
    std::printf("  sales lost: %ld   (target: 0)%s\n", lost, lost == 0 ? "" : "   misses");
    std::printf("  sales doubled: %ld   (target: 0)%s\n", doubled, doubled == 0 ? "" : "   misses");
    std::printf("  sales refused: %ld   (target: 0)%s\n", refused, refused == 0 ? "" : "   misses");
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cloud-tills: %s\n", e.what());
    return 1;
  }
  return 0;
}
