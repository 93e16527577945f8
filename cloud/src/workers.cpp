#include "workers.hpp"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app.hpp"
#include "domain/clock.hpp"
#include "sales.hpp"

namespace tendora {

void Workers::start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { loop(); });
}

void Workers::stop() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Workers::poke() {
  {
    std::lock_guard lock(m_);
    poked_ = true;
  }
  cv_.notify_all();
}

void Workers::loop() {
  for (;;) {
    {
      std::unique_lock lock(m_);
      cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_ || poked_; });
      if (stop_) return;
      poked_ = false;
    }
    try {
      run_due();
    } catch (const std::exception& e) {
      std::cerr << "[workers] " << e.what() << std::endl;
    }
  }
}

void Workers::run_due() {
  const int64_t now = now_ms();
  const bool automatic = app_.config.payment_outcome != "manual";
  auto due = app_.store->read([&](Db& db) {
    std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> out;
    if (automatic) {
      auto s = db.prepare("SELECT order_id FROM payments WHERE status='pending' AND due_ms<=?1");
      s.bind(1, now);
      while (s.step()) out.first.push_back(s.text(0));
    }
    auto e = db.prepare("SELECT shop, order_id FROM etims_queue WHERE due_ms<=?1");
    e.bind(1, now);
    while (e.step()) out.second.emplace_back(e.text(0), e.text(1));
    return out;
  });
  const bool paid = app_.config.payment_outcome == "paid";
  for (const auto& id : due.first) app_.store->write([&](WriteTx& tx) { return settle_payment(app_, tx, id, paid); });
  for (const auto& entry : due.second)
    app_.store->write([&](WriteTx& tx) {
      issue_etims(app_, tx, entry.first, entry.second);
      return true;
    });
}

}  // namespace tendora
