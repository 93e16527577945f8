#include "loopback_net.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace tendora::printing::testing {

LoopbackNet LoopbackNet::pick() {
    std::random_device seed;
    std::mt19937 random(seed());
    LoopbackNet net;
    net.prefix_ = "127." + std::to_string(std::uniform_int_distribution(1, 254)(random)) + "." +
                  std::to_string(std::uniform_int_distribution(0, 255)(random)) + ".";
    return net;
}

std::string LoopbackNet::host(int number) const {
    return prefix_ + std::to_string(number);
}

namespace {

std::optional<sockaddr_in> v4_address(const std::string& ip, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1) return std::nullopt;
    return address;
}

}  // namespace

std::optional<Listener> Listener::open(const std::string& ip, std::uint16_t port, int backlog) {
    auto address = v4_address(ip, port);
    if (!address) return std::nullopt;
    Listener listener;
    listener.fd_ = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.fd_.valid()) return std::nullopt;
    const int on = 1;
    ::setsockopt(listener.fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener.fd_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
        0)
        return std::nullopt;
    if (::listen(listener.fd_.get(), backlog) != 0) return std::nullopt;
    socklen_t length = sizeof *address;
    ::getsockname(listener.fd_.get(), reinterpret_cast<sockaddr*>(&*address), &length);
    listener.port_ = ntohs(address->sin_port);
    return listener;
}

std::optional<Listener> Listener::open_silent(const std::string& ip, std::uint16_t port) {
    auto listener = open(ip, port, 0);
    if (!listener) return std::nullopt;
    auto address = v4_address(ip, listener->port_);
    listener->filler_ = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener->filler_.valid() ||
        ::connect(listener->filler_.get(), reinterpret_cast<const sockaddr*>(&*address),
                  sizeof *address) != 0)
        return std::nullopt;
    return listener;
}

std::optional<std::vector<std::uint8_t>> Listener::accept_and_read_all(int timeout_ms) const {
    pollfd pfd{fd_.get(), POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) != 1) return std::nullopt;
    Fd connection(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) return std::nullopt;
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
