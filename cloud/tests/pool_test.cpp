// The HTTP task queue: it grows while every thread is held, never past its ceiling, and runs
// every queued job before shutting down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "workers.hpp"

namespace tendora {
namespace {

struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void wait() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return open; });
  }
  void release() {
    {
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

bool eventually(const std::function<bool()>& check) {
  for (int i = 0; i < 400; ++i) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return check();
}

TEST(ElasticPoolTest, AddsThreadsForHeldJobsUpToTheCeilingAndRunsEveryJob) {
  ElasticPool pool(2, 6);
  EXPECT_EQ(pool.threads(), 2U);
  Gate gate;
  std::atomic<int> running{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 10; ++i)
    pool.enqueue([&] {
      ++running;
      gate.wait();
      ++done;
    });
  // Held jobs (as event streams are) each get a thread, but never more than the ceiling.
  EXPECT_TRUE(eventually([&] { return running.load() == 6; }));
  EXPECT_EQ(pool.threads(), 6U);
  gate.release();
  EXPECT_TRUE(eventually([&] { return done.load() == 10; }));
  pool.shutdown();
  EXPECT_EQ(pool.threads(), 0U);
}

}  // namespace
}  // namespace tendora
