#pragma once
// The outside world, simulated: payments that settle after a delay and eTIMS receipts that
// arrive a moment after a sale. One background thread; start/stop/poke callable from any thread.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tendora {

/// Caps the allocator's per-thread arenas. Without it every request thread may get an arena of its
/// own, and hundreds of held event streams keep hundreds of mostly empty arenas resident.
void limit_allocator_arenas();

/// The HTTP server's task queue, sized to the work: a few threads per core answer requests; a
/// thread is added only when every one is busy (an event stream holds its thread for as long as it
/// is open), up to `max_threads`; an added thread ends after a while without work.
class ElasticPool : public httplib::TaskQueue {
 public:
  ElasticPool(size_t core_threads, size_t max_threads);
  ~ElasticPool() override;
  ElasticPool(const ElasticPool&) = delete;
  ElasticPool& operator=(const ElasticPool&) = delete;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  /// Threads now running (for the bench and tests).
  size_t threads() const;

  /// The resident core for this machine: three per hardware thread, at least 8.
  static size_t default_core();

 private:
  void run(bool core);
  void spawn(bool core);  // with m_ held
  void reap();            // with m_ held

  const size_t core_;
  const size_t max_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::list<std::function<void()>> jobs_;
  std::list<std::thread> threads_;
  std::vector<std::thread::id> finished_;
  size_t live_ = 0;
  size_t idle_ = 0;
  bool stop_ = false;
};

class App;

class Workers {
 public:
  explicit Workers(App& app) : app_(app) {}
  ~Workers() { stop(); }
  void start();
  void stop();
  void poke();

 private:
  void loop();
  void run_due();
  App& app_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool poked_ = false;
};

}  // namespace tendora
