#pragma once
// The outside world, simulated: payments that settle after a delay and eTIMS receipts that
// arrive a moment after a sale. One background thread; start/stop/poke callable from any thread.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tendora {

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
