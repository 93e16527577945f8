#include "printing/internal.h"

namespace tendora::printing {

namespace {

Outcome failure(std::string message) {
    return Outcome{std::move(message), nullptr};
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
    // Closing right away: the printer's status is never read.
    return Outcome{std::nullopt, nullptr};
}

}  // namespace tendora::printing
