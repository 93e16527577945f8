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

// Each call opens its own client, so a time measured around it includes connecting. No answer, or
// a status of 300 or more, throws with the path in the message; a reply that is not JSON throws
// from json::parse. For GET the body is ignored.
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

// Each step uses the one before: the code is asked for, read back from /dev/outbox, confirmed, and
// then the account is registered. The last reply carries the token that later requests send.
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

// Takes the nearest sample by rank, without interpolation. With 200 samples and p = 0.99 the rank
// is 0.99 * 199 = 197.01, so v[197]; with three samples and p = 0.5 it is v[1]. Sorting works on a
// copy, and v must not be empty, since size() - 1 would wrap.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(std::lround(p * static_cast<double>(v.size() - 1))))];
}

void print(const char* name, double value, const char* unit, const char* target, bool met = true) {
  const char* verdict = met ? "" : "   misses";
  if (value == static_cast<double>(static_cast<long long>(value)) && value < 1e6)
    std::printf("%s: %lld %s   (target: %s)%s\n", name, static_cast<long long>(value), unit, target, verdict);
  else
    std::printf("%s: %.1f %s   (target: %s)%s\n", name, value, unit, target, verdict);
  std::fflush(stdout);
}

// Resident memory of the service's process in MB, or -1 when it cannot be read.
double resident_mb(int pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return -1;
  char line[256];
  double kb = -1;
  // Only the VmRSS line matches the pattern; on other lines kb stays -1. 81920 kB comes back as 80
  // MB.
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb < 0 ? -1 : kb / 1024.0;
}

// A full pull as the web client makes it: no page size of its own, the service's pages.
double client_pull_ms(const std::string& token, size_t& pulled) {
  auto t0 = Clock::now();
  // Reset here because main passes the same variable for three runs; it would otherwise hold their
  // sum.
  pulled = 0;
  std::string cursor;
  for (int page = 0; page < 1000; ++page) {
    auto reply = request("GET", "/api/v1/sync/pull" + (cursor.empty() ? "" : "?cursor=" + cursor), nullptr, token);
    for (const auto& [table, list] : reply["changes"].items()) pulled += list.size();
    // An empty cursor ends the pull too, since the next request would then carry no cursor and ask
    // for the first page again.
    if (!reply["has_more"].get<bool>() || reply.value("next_cursor", "").empty()) break;
    cursor = reply["next_cursor"];
  }
  return ms_since(t0);
}

}  // namespace

// Exit status 2 means bad usage and 1 that a phase threw; a missed target is only printed and
// still exits 0.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cloud-load PORT [rows] [service pid]\n");
    return 2;
  }
  port = std::atoi(argv[1]);
  const int rows = argc > 2 ? std::atoi(argv[2]) : 50000;
  const int service_pid = argc > 3 ? std::atoi(argv[3]) : 0;
  try {
    // A shop with `rows` products, loaded through /sync/push in large batches.
    const std::string token = sign_up("bench-" + tendora::random_hex(8) + "@bench.test");
    // The inner loop advances done, so the last batch may be short: 1,200 rows go out as 500, 500
    // and 200.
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
    // The page cap bounds the loop at 200 * 5000 = 1,000,000 rows, even if has_more never turns
    // false.
    for (int page = 0; page < 200; ++page) {
      auto reply =
          request("GET", "/api/v1/sync/pull?limit=5000" + (cursor.empty() ? "" : "&cursor=" + cursor), nullptr, token);
      pulled += reply["changes"]["products"].size();
      if (!reply["has_more"].get<bool>()) break;
      cursor = reply["next_cursor"];
    }
    const double pull_ms = ms_since(t0);
    // 50,000 rows in 2,500 ms is exactly 20,000 rows/s, so for that shop size this target and the
    // next describe the same limit.
    print("pull throughput (50,000-row shop)", static_cast<double>(pulled) / (pull_ms / 1000.0), "rows/s",
          ">= 20000 rows/s");
    print("full pull time (50,000-row shop)", pull_ms, "ms", "<= 2500 ms");

    std::vector<double> client_runs;
    client_runs.reserve(3);
    size_t client_rows = 0;
    for (int run = 0; run < 3; ++run) client_runs.push_back(client_pull_ms(token, client_rows));
    const double client_ms = percentile(client_runs, 0.5);
    std::printf("full pull with the client's page size, %zu rows: median of 3\n", client_rows);
    // The limit grows with the shop but never drops below 2,500 ms: 100,000 rows are allowed 5,000
    // ms, 10,000 rows still 2,500.
    print("  full pull time, client page size", client_ms, "ms", "<= 2500 ms for 50,000 rows",
          client_ms <= 2500.0 * std::max(1.0, static_cast<double>(client_rows) / 50000.0));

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
      // The batch is built before the clock starts; serialising it and connecting fall inside the
      // measured time.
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
    // -1 marks a stream the change has not reached. Each listener writes only its own slot.
    std::vector<double> arrival(kStreams, -1);
    Clock::time_point sent_at;
    std::mutex m;
    std::vector<std::thread> listeners;
    for (int i = 0; i < kStreams; ++i) {
      // Each stream needs its own thread because Get blocks until the stream ends. i is captured
      // by value, as the loop changes it while the threads run.
      listeners.emplace_back([&, i] {
        httplib::Client cli("127.0.0.1", port);
        cli.set_read_timeout(20, 0);
        std::string buffer;
        bool counted = false;
        cli.Get(("/api/v1/sync/stream?token=" + token).c_str(), httplib::Headers{}, [&](const char* data, size_t len) {
          // Chunks can split a marker anywhere, so the search runs over all the text received so
          // far.
          buffer.append(data, len);
          // The marker stays in the buffer, so without counted each later chunk would count the
          // stream again.
          if (!counted && buffer.find(": connected") != std::string::npos) {
            counted = true;
            ++connected;
          }
          if (changed_sent && buffer.find("event: change") != std::string::npos) {
            std::lock_guard lock(m);
            arrival[i] = ms_since(sent_at);
            // Returning false makes the library stop reading, which ends Get and lets the thread
            // finish.
            return false;
          }
          return true;
        });
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto wait_start = Clock::now();
    // Waits for all streams, but for about 20 s at most; the change goes out even if some have not
    // connected.
    while (connected < kStreams && ms_since(wait_start) < 20000)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
      std::lock_guard lock(m);
      // sent_at is written before changed_sent is set, so a listener that sees the flag never
      // reads an unset time.
      sent_at = Clock::now();
      changed_sent = true;
    }
    // Read before the change is posted, because listeners leave once they receive it.
    const double held_mb = service_pid > 0 ? resident_mb(service_pid) : -1;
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
    print("slowest stream to receive the change", slowest, "ms", "<= 200 ms", slowest <= 200);
    if (held_mb >= 0) {
      std::printf("service memory with %d streams held and a %d-row shop:\n", kStreams, rows);
      print("  resident memory", held_mb, "MB", "<= 80 MB", held_mb <= 80);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cloud-load: %s\n", e.what());
    return 1;
  }
  return 0;
}
