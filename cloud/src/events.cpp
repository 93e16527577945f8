/*
 * Wakes waiting listeners when a shop's table changes. publish() numbers each event and keeps the
 * latest ones in a bounded queue; wait() scans those after the caller's `seen` and hands back a
 * new `seen` for the next call. One mutex guards the queue, the counter and the closed flag.
 */
#include "events.hpp"

#include <algorithm>

#include "domain/sync_rules.hpp"

namespace tendora {

void ChangeFeed::publish(const std::string& shop, const std::string& table) {
  {
    std::lock_guard lock(m_);
    recent_.push_back({++seq_, shop, table});
    if (recent_.size() > kKept) recent_.pop_front();
  }
  cv_.notify_all();
}

uint64_t ChangeFeed::position() const {
  std::lock_guard lock(m_);
  return seq_;
}

ChangeFeed::Batch ChangeFeed::wait(const std::string& shop, uint64_t seen, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Batch out;
  for (;;) {
    if (closed_) {
      out.closed = true;
      out.seen = seq_;
      return out;
    }
    if (seq_ > seen) {
      // A listener that fell behind the kept window is told that every table changed.
      if (recent_.empty() || recent_.front().seq > seen + 1) {
        for (auto t : kSyncTables) out.tables.emplace_back(t);
      } else {
        for (const auto& e : recent_) {
          if (e.seq <= seen || e.shop != shop) continue;
          if (std::find(out.tables.begin(), out.tables.end(), e.table) == out.tables.end())
            out.tables.push_back(e.table);
        }
      }
      // Other shops' events are passed over for good, so they are not scanned again.
      seen = seq_;
      if (!out.tables.empty()) {
        out.seen = seen;
        return out;
      }
    }
    if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && seq_ <= seen) {
      out.seen = seen;
      return out;
    }
  }
}

void ChangeFeed::close() {
  {
    std::lock_guard lock(m_);
    closed_ = true;
  }
  cv_.notify_all();
}

}  // namespace tendora
