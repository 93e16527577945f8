#include <arpa/inet.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

// An unbounded many-to-one channel: senders never block, and the receiver
// learns when the last sender is gone.
template <typename T>
class Channel {
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<T> queue;
        int senders = 0;
    };

  public:
    class Sender {
      public:
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) { attach(); }
        Sender(const Sender& other) : state_(other.state_) { attach(); }
        Sender& operator=(const Sender&) = delete;
        ~Sender() { reset(); }

        void send(T message) const {
            if (!state_) return;
            {
                std::lock_guard lock(state_->mutex);
                state_->queue.push_back(std::move(message));
            }
            state_->ready.notify_one();
        }

        void reset() {
            if (!state_) return;
            {
                std::lock_guard lock(state_->mutex);
                --state_->senders;
            }
            state_->ready.notify_one();
            state_.reset();
        }

      private:
        void attach() {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
        std::shared_ptr<State> state_;
    };

    Channel() : state_(std::make_shared<State>()) {}

    Sender sender() const { return Sender(state_); }

    // The next message, or nothing once the queue is empty and no sender is left.
    std::optional<T> receive() const {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (state_->queue.empty()) return std::nullopt;
        T message = std::move(state_->queue.front());
        state_->queue.pop_front();
        return message;
    }

  private:
    std::shared_ptr<State> state_;
};

using ProbeMessage = std::optional<LanPrinter>;

void probe(in_addr address, const Channel<ProbeMessage>::Sender& results) {
    try {
        SocketAddress target;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&target.storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(kRawPrintPort);
        v4->sin_addr = address;
        target.length = sizeof(sockaddr_in);

        // Accepting the connection is the whole test: nothing is sent or read.
        if (connect_with_timeout(target, kProbeConnectTimeout)) {
            char text[INET_ADDRSTRLEN];
            ::inet_ntop(AF_INET, &address, text, sizeof text);
            results.send(LanPrinter{text, kRawPrintPort});
        } else {
            results.send(std::nullopt);
        }
    } catch (...) {
        // A probe that fails this way sends nothing; the scanner stops waiting
        // for it once every sender is gone.
    }
}

void join_all(std::vector<std::thread>& threads) {
    for (auto& thread : threads)
        if (thread.joinable()) thread.join();
    threads.clear();
}

}  // namespace

std::vector<LanPrinter> scan_lan_9100(const NetworkSource& net) {
    const auto local = net.local_ipv4();
    in_addr own{};
    // An IPv6 or malformed local address leaves nothing to scan.
    if (!local || ::inet_pton(AF_INET, local->c_str(), &own) != 1) return {};

    // The subnet is always taken as a /24, whatever the real netmask.
    const std::uint32_t own_host = ntohl(own.s_addr);
    const std::uint32_t network = own_host & 0xFFFFFF00u;
    const std::uint32_t own_number = own_host & 0xFFu;

    Channel<ProbeMessage> channel;
    auto own_sender = channel.sender();
    std::size_t started = 0;

    // Runs of 64 keep at most 64 probe threads alive, and each run lasts at
    // most one connect time-out.
    for (std::uint32_t first = 1; first <= 254; first += kProbeRunLength) {
        const std::uint32_t last = std::min<std::uint32_t>(first + kProbeRunLength - 1, 254);
        std::vector<std::thread> run;
        run.reserve(kProbeRunLength);
        try {
            for (std::uint32_t number = first; number <= last; ++number) {
                if (number == own_number) continue;
                in_addr address{htonl(network | number)};
                run.emplace_back(probe, address, channel.sender());
                ++started;
            }
        } catch (...) {
            join_all(run);
            throw;
        }
        join_all(run);
    }

    own_sender.reset();
    std::vector<LanPrinter> found;
    for (std::size_t i = 0; i < started; ++i) {
        auto message = channel.receive();
        if (!message) break;
        if (*message) found.push_back(std::move(**message));
    }

    // Plain text order, as the settings screen lists them (.10 before .9).
    std::stable_sort(found.begin(), found.end(),
                     [](const LanPrinter& a, const LanPrinter& b) { return a.host < b.host; });
    return found;
}

}  // namespace tendora::printing
