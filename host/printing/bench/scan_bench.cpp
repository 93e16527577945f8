// Times a LAN scan of a /24 where no host answers: every probe runs into the
// connect time-out. The network is a loopback /24 of silent listeners.
#include <chrono>
#include <cstdio>

#include "../tests/loopback_net.h"

int main() {
    using namespace tendora::printing;
    constexpr int kOwnHost = 5;
    std::optional<std::vector<testing::Listener>> listeners;
    testing::LoopbackNet net = testing::LoopbackNet::pick();
    for (int attempt = 0; attempt < 5 && !listeners; ++attempt) {
        net = testing::LoopbackNet::pick();
        listeners = testing::silence_network(net, kOwnHost);
    }
    if (!listeners) {
        std::fprintf(stderr, "could not set up a silent loopback network\n");
        return 1;
    }

    const auto source = fixed_network_source(net.host(kOwnHost));
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = discover_printers(true, *source);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

    if (outcome.error || !outcome.value["lan"].empty()) {
        std::fprintf(stderr, "the silent network was not silent\n");
        return 1;
    }
    std::printf("LAN scan of a silent /24: %.3f s   (target: about 1.0 s, at most 1.2 s)\n",
                took.count());
    return 0;
}
