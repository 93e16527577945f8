/*
 * Supplies the local IPv4 address from which the LAN scan derives its range. The system source
 * opens a UDP socket, connects it to a fixed remote address and reads back the local address the
 * kernel chose; the fixed source answers the text it was given. Failure in any checked step yields
 * no address rather than an error text, and scan_lan_9100() then returns an empty list.
 */
#include <arpa/inet.h>
#include <sys/socket.h>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

// Any routable address selects the default route; a documentation address
// (192.0.2.1) makes sure nothing could ever be sent anywhere real.
constexpr const char* kRouteProbeAddress = "192.0.2.1";
constexpr std::uint16_t kRouteProbePort = 80;

class SystemNetworkSource final : public NetworkSource {
  public:
    std::optional<std::string> local_ipv4() const override {
        Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) return std::nullopt;

        sockaddr_in any{};
        any.sin_family = AF_INET;
        // Wildcard address and port 0 leave both choices to the kernel.
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
            return std::nullopt;

        // Connecting a UDP socket only picks the outgoing interface; no datagram leaves.
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(kRouteProbePort);
        ::inet_pton(AF_INET, kRouteProbeAddress, &remote.sin_addr);
        // Fails when there is no route to the remote address, as on a computer without a network.
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
            return std::nullopt;

        sockaddr_storage local{};
        socklen_t length = sizeof local;
        // Must come after connect(): until then the socket is still bound to the wildcard and
        // would report 0.0.0.0.
        if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return std::nullopt;
        if (local.ss_family != AF_INET) return std::nullopt;

        char text[INET_ADDRSTRLEN];
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&local);
        if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr) return std::nullopt;
        return std::string(text);
    }
};

class FixedNetworkSource final : public NetworkSource {
  public:
    explicit FixedNetworkSource(std::string ipv4) : ipv4_(std::move(ipv4)) {}
    // The text is not checked here; scan_lan_9100() parses it and scans nothing if it is
    // malformed.
    std::optional<std::string> local_ipv4() const override { return ipv4_; }

  private:
    std::string ipv4_;
};

}  // namespace

std::unique_ptr<NetworkSource> system_network_source() {
    return std::make_unique<SystemNetworkSource>();
}

std::unique_ptr<NetworkSource> fixed_network_source(std::string ipv4) {
    return std::make_unique<FixedNetworkSource>(std::move(ipv4));
}

}  // namespace tendora::printing
