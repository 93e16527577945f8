#include "workers.hpp"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app.hpp"
#include "domain/clock.hpp"
#include "sales.hpp"

namespace tendora {

void limit_allocator_arenas() {
  // Two arenas per hardware thread: enough to keep contention low, few enough that idle threads
  // do not hold memory.
  const unsigned hw = std::max(1U, std::thread::hardware_concurrency());
  mallopt(M_ARENA_MAX, static_cast<int>(std::min(2U * hw, 16U)));
}

namespace {
// An added thread that found no work for this long ends.
constexpr auto kSpareIdle = std::chrono::seconds(20);
// Due payments and receipts settled per write transaction: after a push of many offline sales a
// commit each would compete with the push for the single writer.
constexpr size_t kItemsPerWrite = 50;

// Runs each(tx, item) for every item, many items per write transaction.
template <typename T, typename F>
void in_chunks(App& app, const std::vector<T>& items, F&& each) {
  for (size_t at = 0; at < items.size(); at += kItemsPerWrite) {
    const size_t end = std::min(items.size(), at + kItemsPerWrite);
    app.store->write([&](WriteTx& tx) {
      for (size_t i = at; i < end; ++i) {
        // A savepoint per item: one that fails is undone alone and stays due for the next round.
        tx.db().exec("SAVEPOINT due_item");
        try {
          each(tx, items[i]);
          tx.db().exec("RELEASE due_item");
        } catch (const std::exception& e) {
          tx.db().exec("ROLLBACK TO due_item");
          tx.db().exec("RELEASE due_item");
          std::cerr << "[workers] " << e.what() << std::endl;
        }
      }
      return true;
    });
  }
}

}  // namespace

ElasticPool::ElasticPool(size_t core_threads, size_t max_threads)
    : core_(std::max<size_t>(1, std::min(core_threads, max_threads))), max_(std::max<size_t>(1, max_threads)) {
  std::lock_guard lock(m_);
  for (size_t i = 0; i < core_; ++i) spawn(true);
}

ElasticPool::~ElasticPool() { shutdown(); }

size_t ElasticPool::default_core() { return std::max(8U, 3U * std::max(1U, std::thread::hardware_concurrency())); }

size_t ElasticPool::threads() const {
  std::lock_guard lock(m_);
  return live_;
}

void ElasticPool::spawn(bool core) {
  ++live_;
  threads_.emplace_back([this, core] { run(core); });
}

void ElasticPool::reap() {
  for (auto id : finished_) {
    auto it = std::find_if(threads_.begin(), threads_.end(), [id](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    if (it->joinable()) it->join();
    threads_.erase(it);
  }
  finished_.clear();
}

void ElasticPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard lock(m_);
    if (stop_) return;
    reap();
    jobs_.push_back(std::move(fn));
    // Every thread busy (held streams, slow requests): add one rather than make the job wait.
    if (idle_ < jobs_.size() && live_ < max_) spawn(false);
  }
  cv_.notify_one();
}

void ElasticPool::shutdown() {
  std::list<std::thread> all;
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  {
    std::unique_lock lock(m_);
    // Threads may still be added by a job finishing; take the list only once all have ended.
    cv_.wait(lock, [this] { return live_ == 0; });
    all.swap(threads_);
    finished_.clear();
  }
  for (auto& t : all)
    if (t.joinable()) t.join();
}

void ElasticPool::run(bool core) {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(m_);
      ++idle_;
      auto ready = [this] { return stop_ || !jobs_.empty(); };
      bool woke = true;
      if (core)
        cv_.wait(lock, ready);
      else
        woke = cv_.wait_for(lock, kSpareIdle, ready);
      --idle_;
      if (jobs_.empty() && (stop_ || !woke)) {
        --live_;
        if (!stop_) finished_.push_back(std::this_thread::get_id());
        cv_.notify_all();
        return;
      }
      fn = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      fn();
    } catch (const std::exception& e) {
      std::cerr << "[http] " << e.what() << std::endl;
    }
  }
}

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
  in_chunks(app_, due.first, [&](WriteTx& tx, const std::string& id) { settle_payment(app_, tx, id, paid); });
  in_chunks(app_, due.second, [&](WriteTx& tx, const std::pair<std::string, std::string>& entry) {
    issue_etims(app_, tx, entry.first, entry.second);
  });
}

}  // namespace tendora
