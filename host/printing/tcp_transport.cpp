/*
 * Sends a finished byte stream to a printer over raw TCP. The address is parsed, connected and
 * made non-blocking in turn, and the first step that fails ends the call with its error text in
 * the Outcome. After the write the sending side is shut down, and the socket stays open until the
 * data is acknowledged, the peer closes or the wait is given up.
 */
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

using Clock = std::chrono::steady_clock;

Outcome failure(std::string message) {
    return Outcome{std::move(message), nullptr};
}

// After our FIN, waits until the printer acknowledged every byte (or closed
// its side), still dropping what it sends, so the close cannot cut the tail.
void linger_until_acknowledged(int fd) {
    const auto deadline = Clock::now() + kWriteTimeout;
    for (;;) {
        int unacknowledged = 0;
        if (::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0) break;
        // Rounded up, so 0.3 ms left still counts as 1 and the check below fires only once the
        // deadline has come.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd pfd{fd, POLLIN, 0};
        // An acknowledgement does not wake poll(), so the queue is looked at again after 20 ms at
        // the latest: 300 ms left polls for 20, 7 ms left for 7.
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 20)));
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            std::uint8_t sink[4096];
            const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (n == 0) break;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        }
    }
    discard_incoming(fd);
}

}  // namespace

Outcome print_escpos(const std::string& host, int port, const std::vector<std::uint8_t>& bytes) {
    const std::string endpoint = host + ":" + std::to_string(port);
    auto address = parse_socket_address(endpoint);
    if (!address) return failure("invalid printer address: " + address.error());

    auto connection = connect_with_timeout(address.value(), kPrintConnectTimeout);
    if (!connection)
        return failure("could not reach printer at " + endpoint + " - " + connection.error());
    const Fd& socket = connection.value();

    // Writes are timed by polling, which needs a non-blocking socket.
    if (const int err = set_nonblocking(socket.get()); err != 0)
        return failure("could not configure printer socket: " + errno_text(err));

    if (auto error = write_all(socket.get(), FdKind::socket, bytes, kWriteTimeout))
        return failure("printer write failed: " + *error);
    ::shutdown(socket.get(), SHUT_WR);
    // Returns nothing, so running out of time here still ends in success.
    linger_until_acknowledged(socket.get());
    return Outcome{std::nullopt, nullptr};
}

}  // namespace tendora::printing
