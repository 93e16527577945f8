#include <poll.h>

#include <gtest/gtest.h>

#include "loopback_net.h"

namespace tendora::printing {
namespace {

using testing::Listener;
using testing::LoopbackNet;

// True when a connection waits in the listener's accept queue.
bool has_pending_connection(const Listener& listener) {
    pollfd pfd{listener.fd(), POLLIN, 0};
    return ::poll(&pfd, 1, 0) == 1;
}

class CountingSource final : public NetworkSource {
  public:
    explicit CountingSource(std::string ipv4) : ipv4_(std::move(ipv4)) {}
    std::optional<std::string> local_ipv4() const override {
        ++calls;
        return ipv4_;
    }
    mutable int calls = 0;

  private:
    std::string ipv4_;
};

struct LoopbackShop {
    LoopbackNet net;
    std::vector<Listener> listeners;
};

// Printers listen on the given host numbers of a fresh loopback /24, plus one
// silent host. The listeners never call accept: the kernel completes the
// handshake for them, as a slow printer's would.
std::optional<LoopbackShop> open_shop(const std::vector<int>& hosts, int silent_host) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        LoopbackShop shop{LoopbackNet::pick(), {}};
        bool complete = true;
        for (int number : hosts) {
            auto listener = Listener::open(shop.net.host(number), kRawPrintPort);
            if (!listener) {
                complete = false;
                break;
            }
            shop.listeners.push_back(std::move(*listener));
        }
        auto silent = Listener::open_silent(shop.net.host(silent_host), kRawPrintPort);
        if (complete && silent) {
            shop.listeners.push_back(std::move(*silent));
            return shop;
        }
    }
    return std::nullopt;
}

TEST(DiscoverPrinters, FindsListenersOfTheOwnSlash24InTextOrder) {
    // .5 is the computer itself, .0 and .255 are never probed, .50 never
    // completes a handshake; .64 and .65 fall in different runs of probes.
    auto shop = open_shop({1, 5, 9, 10, 64, 65, 100, 254, 0, 255}, 50);
    ASSERT_TRUE(shop) << "could not listen on a loopback network";

    const auto source = fixed_network_source(shop->net.host(5));
    const Outcome outcome = discover_printers(true, *source);

    ASSERT_FALSE(outcome.error);
    std::vector<std::string> keys;
    for (const auto& [key, value] : outcome.value.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"lan", "system", "serial"}));
    EXPECT_TRUE(outcome.value["system"].is_array());
    EXPECT_TRUE(outcome.value["serial"].is_array());

    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    for (int number : {1, 10, 100, 254, 64, 65, 9})
        expected.push_back({{"host", shop->net.host(number)}, {"port", 9100}});
    EXPECT_EQ(outcome.value["lan"], expected);
    EXPECT_EQ(outcome.value["lan"][0].dump(),
              R"({"host":")" + shop->net.host(1) + R"(","port":9100})");
}

// Loopback is a /8, so a listener one /24 away is reachable but must be ignored.
TEST(DiscoverPrinters, IgnoresListenersOutsideTheSlash24) {
    const auto net = LoopbackNet::pick();
    const std::string own = net.host(5);
    // The same host number in the neighbouring /24 (third octet one up or down).
    const std::string prefix = own.substr(0, own.rfind('.'));
    const int third = std::stoi(prefix.substr(prefix.rfind('.') + 1));
    const std::string neighbour = prefix.substr(0, prefix.rfind('.') + 1) +
                                  std::to_string(third == 255 ? 254 : third + 1) + ".9";
    auto listener = Listener::open(neighbour, kRawPrintPort);
    ASSERT_TRUE(listener);

    const Outcome outcome = discover_printers(true, *fixed_network_source(own));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.value["lan"], nlohmann::ordered_json::array());
}

TEST(DiscoverPrinters, WithoutScanLanProbesNothing) {
    auto shop = open_shop({9}, 50);
    ASSERT_TRUE(shop);
    CountingSource source(shop->net.host(5));

    const Outcome outcome = discover_printers(false, source);

    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.value["lan"], nlohmann::ordered_json::array());
    EXPECT_TRUE(outcome.value["serial"].is_array());
    EXPECT_EQ(source.calls, 0);
    EXPECT_FALSE(has_pending_connection(shop->listeners.front()));

    // The same shop scanned for real does reach the listener.
    ASSERT_FALSE(discover_printers(true, source).error);
    EXPECT_TRUE(has_pending_connection(shop->listeners.front()));
}

TEST(DiscoverPrinters, WithoutAnIpv4AddressFindsNoLanPrinters) {
    class NoAddress final : public NetworkSource {
      public:
        std::optional<std::string> local_ipv4() const override { return std::nullopt; }
    };
    const NoAddress none;
    const auto v6 = fixed_network_source("::1");
    const auto garbage = fixed_network_source("127.0.0");
    for (const NetworkSource* source :
         std::vector<const NetworkSource*>{&none, v6.get(), garbage.get()}) {
        const Outcome outcome = discover_printers(true, *source);
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(outcome.value["lan"], nlohmann::ordered_json::array());
        EXPECT_TRUE(outcome.value["serial"].is_array());
    }
}

}  // namespace
}  // namespace tendora::printing
