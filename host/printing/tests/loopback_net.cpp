/*
 * Gives tests printers to talk to on the loopback network. LoopbackNet::pick() chooses a random
 * /24, and Listener opens sockets on its hosts: ordinary ones, whose received bytes a test can
 * collect, or silent ones that leave a connecting client waiting. A Listener owns its sockets, so
 * a test has to keep it for as long as the host should behave that way.
 */
#include "loopback_net.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <thread>

namespace tendora::printing::testing {

LoopbackNet LoopbackNet::pick() {
    std::random_device seed;
    std::mt19937 random(seed());
    LoopbackNet net;
    // The second octet starts at 1, which leaves out 127.0.x.x, where local services usually
    // listen. That gives 254 * 256 = 65024 possible networks, so a clash is unlikely but not
    // excluded.
    net.prefix_ = "127." + std::to_string(std::uniform_int_distribution(1, 254)(random)) + "." +
                  std::to_string(std::uniform_int_distribution(0, 255)(random)) + ".";
    return net;
}

std::string LoopbackNet::host(int number) const {
    return prefix_ + std::to_string(number);
}

namespace {

// A numeric IPv4 or IPv6 address with a port.
std::optional<SocketAddress> socket_address(const std::string& ip, std::uint16_t port) {
    // Only IPv6 text contains a colon. The brackets keep its colons apart from the one before the
    // port: "::1" with 9100 becomes "[::1]:9100".
    const bool v6 = ip.find(':') != std::string::npos;
    auto parsed = parse_socket_address((v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(port));
    if (!parsed) return std::nullopt;
    return parsed.value();
}

std::uint16_t port_of(const SocketAddress& address) {
    const auto& storage = address.storage;
    return ntohs(storage.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

}  // namespace

std::optional<Listener> Listener::open(const std::string& ip, std::uint16_t port, int backlog) {
    auto address = socket_address(ip, port);
    if (!address) return std::nullopt;
    Listener listener;
    listener.fd_ = Fd(::socket(address->storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.fd_.valid()) return std::nullopt;
    const int on = 1;
    ::setsockopt(listener.fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto* raw = reinterpret_cast<sockaddr*>(&address->storage);
    if (::bind(listener.fd_.get(), raw, address->length) != 0) return std::nullopt;
    if (::listen(listener.fd_.get(), backlog) != 0) return std::nullopt;
    socklen_t length = address->length;
    // Writes the bound address back through raw into *address. With port 0 the kernel picks the
    // port, and this is how port_ and address_ get the real one.
    if (::getsockname(listener.fd_.get(), raw, &length) != 0) return std::nullopt;
    listener.port_ = port_of(*address);
    listener.address_ = *address;
    return listener;
}

std::optional<Listener> Listener::open_silent(const std::string& ip, std::uint16_t port) {
    // On Linux a backlog of 0 still leaves room for one completed connection. The filler takes
    // that place and is never accepted, so later handshakes do not complete and their connects
    // time out.
    auto listener = open(ip, port, 0);
    if (!listener) return std::nullopt;
    auto filler = connect_with_timeout(listener->address_, std::chrono::seconds(5));
    if (!filler) return std::nullopt;
    listener->filler_ = std::move(filler.value());
    return listener;
}

// Returns the bytes only once the client has ended its sending side; an error or a silent spell
// gives nullopt. timeout_ms applies to each wait anew, not to the whole call. The reply goes out
// before anything is read, and pause_ms then delays the reading.
std::optional<std::vector<std::uint8_t>> Listener::accept_and_read_all(
    int timeout_ms, const std::vector<std::uint8_t>& reply, int pause_ms) const {
    pollfd pfd{fd_.get(), POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) != 1) return std::nullopt;
    Fd connection(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) return std::nullopt;
    if (!reply.empty() &&
        write_all(connection.get(), FdKind::socket, reply, std::chrono::milliseconds(timeout_ms)))
        return std::nullopt;
    if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    std::vector<std::uint8_t> received;
    for (;;) {
        pollfd in{connection.get(), POLLIN, 0};
        if (::poll(&in, 1, timeout_ms) != 1) return std::nullopt;
        std::uint8_t buffer[4096];
        const ssize_t n = ::read(connection.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return received;
        received.insert(received.end(), buffer, buffer + n);
    }
}

// Silences hosts 1 to 254 except skipped_host; a number outside that range skips none. If one host
// fails, the listeners opened so far are closed on return.
std::optional<std::vector<Listener>> silence_network(const LoopbackNet& net, int skipped_host) {
    std::vector<Listener> listeners;
    for (int number = 1; number <= 254; ++number) {
        if (number == skipped_host) continue;
        auto listener = Listener::open_silent(net.host(number), kRawPrintPort);
        if (!listener) return std::nullopt;
        listeners.push_back(std::move(*listener));
    }
    return listeners;
}

}  // namespace tendora::printing::testing
