// Load driver for the local cloud: pull throughput, push latency and event-stream fan-out.
// Talks only to the loopback address it is given; every phase is bounded in requests and time.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "domain/crypto.hpp"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

int port = 0;

json request(const std::string& method, const std::string& path, const json& body, const std::string& token) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(60, 0);
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  auto r = method == "GET" ? cli.Get(path.c_str(), h) : cli.Post(path.c_str(), h, body.dump(), "application/json");
  if (!r) throw std::runtime_error("no answer for " + path);
  if (r->status >= 300) throw std::runtime_error(path + " answered " + std::to_string(r->status) + ": " + r->body);
  return json::parse(r->body);
}

std::string sign_up(const std::string& email) {
  request("POST", "/api/v1/auth/send-verification-code", {{"email", email}}, "");
  std::string code;
  for (const auto& m : request("GET", "/dev/outbox", nullptr, ""))
    if (m["recipient"] == email) code = m["code"];
  request("POST", "/api/v1/auth/verify-email", {{"email", email}, {"code", code}}, "");
  return request("POST", "/api/v1/auth/register",
                 {{"email", email},
                  {"password", "Bench#1234"},
                  {"first_name", "Bench"},
                  {"last_name", "Shop"},
                  {"store_name", "Bench Shop"},
                  {"country", "Kenya"}},
                 "")["token"];
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(std::lround(p * static_cast<double>(v.size() - 1))))];
}

void print(const char* name, double value, const char* unit, const char* target) {
  if (value == static_cast<double>(static_cast<long long>(value)) && value < 1e6)
    std::printf("%s: %lld %s   (target: %s)\n", name, static_cast<long long>(value), unit, target);
  else
    std::printf("%s: %.1f %s   (target: %s)\n", name, value, unit, target);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cloud-load PORT [rows]\n");
    return 2;
  }
  port = std::atoi(argv[1]);
  const int rows = argc > 2 ? std::atoi(argv[2]) : 50000;
  try {
    // A shop with `rows` products, loaded through /sync/push in large batches.
    const std::string token = sign_up("bench-" + tendora::random_hex(8) + "@bench.test");
    for (int done = 0; done < rows;) {
      json batch = json::array();
      for (int i = 0; i < 500 && done < rows; ++i, ++done)
        batch.push_back({{"id", "load-" + std::to_string(done)},
                         {"table", "products"},
                         {"op", "upsert"},
                         {"row",
                          {{"_id", tendora::object_id()},
                           {"title", "Product " + std::to_string(done)},
                           {"price", 100 + done % 900},
                           {"stock", done % 50},
                           {"sku", "SKU-" + std::to_string(done)}}}});
      request("POST", "/api/v1/sync/push", {{"mutations", batch}}, token);
    }

    // Full pull from scratch, page by page.
    auto t0 = Clock::now();
    size_t pulled = 0;
    std::string cursor;
    for (int page = 0; page < 200; ++page) {
      auto reply =
          request("GET", "/api/v1/sync/pull?limit=5000" + (cursor.empty() ? "" : "&cursor=" + cursor), nullptr, token);
      pulled += reply["changes"]["products"].size();
      if (!reply["has_more"].get<bool>()) break;
      cursor = reply["next_cursor"];
    }
    const double pull_ms = ms_since(t0);
    print("pull throughput (50,000-row shop)", static_cast<double>(pulled) / (pull_ms / 1000.0), "rows/s",
          ">= 20000 rows/s");
    print("full pull time (50,000-row shop)", pull_ms, "ms", "<= 2500 ms");

    // Push latency for batches of 25 mixed upserts, as the sync engine sends them.
    std::vector<double> latencies;
    for (int b = 0; b < 200; ++b) {
      json batch = json::array();
      for (int i = 0; i < 25; ++i)
        batch.push_back({{"id", "lat-" + std::to_string(b) + "-" + std::to_string(i)},
                         {"table", "customers"},
                         {"op", "upsert"},
                         {"row",
                          {{"_id", tendora::object_id()},
                           {"email", "c" + std::to_string(b * 25 + i) + "@bench.test"},
                           {"first_name", "Customer"}}}});
      auto t = Clock::now();
      request("POST", "/api/v1/sync/push", {{"mutations", batch}}, token);
      latencies.push_back(ms_since(t));
    }
    print("/sync/push p50 (batch of 25)", percentile(latencies, 0.5), "ms", "<= 50 ms");
    print("/sync/push p99 (batch of 25)", percentile(latencies, 0.99), "ms", "<= 200 ms");

    // 200 held event streams; one change must reach every one of them.
    constexpr int kStreams = 200;
    std::atomic<int> connected{0};
    std::atomic<bool> changed_sent{false};
    std::vector<double> arrival(kStreams, -1);
    Clock::time_point sent_at;
    std::mutex m;
    std::vector<std::thread> listeners;
    for (int i = 0; i < kStreams; ++i) {
      listeners.emplace_back([&, i] {
        httplib::Client cli("127.0.0.1", port);
        cli.set_read_timeout(20, 0);
        std::string buffer;
        bool counted = false;
        cli.Get(("/api/v1/sync/stream?token=" + token).c_str(), httplib::Headers{}, [&](const char* data, size_t len) {
          buffer.append(data, len);
          if (!counted && buffer.find(": connected") != std::string::npos) {
            counted = true;
            ++connected;
          }
          if (changed_sent && buffer.find("event: change") != std::string::npos) {
            std::lock_guard lock(m);
            arrival[i] = ms_since(sent_at);
            return false;
          }
          return true;
        });
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto wait_start = Clock::now();
    while (connected < kStreams && ms_since(wait_start) < 20000)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
      std::lock_guard lock(m);
      sent_at = Clock::now();
      changed_sent = true;
    }
    request("POST", "/api/v1/products", {{"title", "Broadcast"}}, token);
    for (auto& t : listeners) t.join();
    int reached = 0;
    double slowest = 0;
    for (double a : arrival)
      if (a >= 0) {
        ++reached;
        slowest = std::max(slowest, a);
      }
    print("event streams held", connected.load(), "streams", "200 streams");
    print("event streams reached by one change", reached, "streams", "200 streams");
    print("slowest stream to receive the change", slowest, "ms", "<= 200 ms");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cloud-load: %s\n", e.what());
    return 1;
  }
  return 0;
}
