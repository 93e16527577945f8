#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

Outcome failure(std::string message) { return Outcome{std::move(message), nullptr}; }

}  // namespace

Outcome print_escpos(const std::string& host, int port, const std::vector<std::uint8_t>& bytes) {
    const std::string endpoint = host + ":" + std::to_string(port);
    auto address = parse_socket_address(endpoint);
    if (!address) return failure("invalid printer address: " + address.error());

    auto connection = connect_with_timeout(address.value(), kPrintConnectTimeout);
    if (!connection) return failure("could not reach printer at " + endpoint + " - " + connection.error());
    const Fd& socket = connection.value();

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kWriteTimeout);
    const timeval timeout{static_cast<time_t>(seconds.count()), 0};
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
        return failure("could not configure printer socket: " + errno_text(errno));

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::send(socket.get(), bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        // The send time-out shows up as EAGAIN on a blocking socket.
        const bool timed_out = errno == EAGAIN || errno == EWOULDBLOCK;
        return failure(std::string("printer write failed: ") + (timed_out ? kWriteTimedOut : errno_text(errno)));
    }
    // Closing right away: the printer's status is never read.
    return Outcome{std::nullopt, nullptr};
}

}  // namespace tendora::printing
