#pragma once
// The hint feed behind /sync/stream: which shop's table changed. Callable from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tendora {

class ChangeFeed {
 public:
  struct Batch {
    std::vector<std::string> tables;  // changed tables of the shop, each once
    uint64_t seen = 0;
    bool closed = false;
  };

  void publish(const std::string& shop, const std::string& table);
  uint64_t position() const;
  // Blocks until the shop has a change after `seen`, the time-out passes or the feed closes.
  Batch wait(const std::string& shop, uint64_t seen, std::chrono::milliseconds timeout);
  void close();

 private:
  struct Event {
    uint64_t seq;
    std::string shop;
    std::string table;
  };
  static constexpr size_t kKept = 4096;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<Event> recent_;
  uint64_t seq_ = 0;
  bool closed_ = false;
};

}  // namespace tendora
