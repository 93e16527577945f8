/*
 * Holds the descriptor and socket helpers shared by the printing transports and the LAN probe.
 * parse_socket_address() turns text into an address, connect_with_timeout() opens a TCP connection
 * to one within a limit, and write_all() pushes a whole buffer to a socket or terminal. Fd owns
 * its descriptor and closes it, so early returns leak nothing. Failures come back as values
 * carrying a text, mostly taken from errno.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "printing/internal.h"

namespace tendora::printing {

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this test, a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

// Hands ownership to the caller, who must close the descriptor; the -1 left behind makes the
// destructor do nothing.
int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string errno_text(int err) {
    char buffer[256];
    // The GNU strerror_r may answer a static string instead of filling buffer.
    return ::strerror_r(err, buffer, sizeof buffer);
}

namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
    // Five digits give at most 99999, so from_chars() cannot overflow and its result needs no
    // check. Leading zeros pass: "00080" is port 80.
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

Result<SocketAddress> parse_socket_address(const std::string& text) {
    const auto fail = [] { return Result<SocketAddress>::fail("invalid socket address syntax"); };
    // inet_pton stops at a NUL; an embedded one must not hide trailing text.
    if (text.find('\0') != std::string::npos) return fail();

    SocketAddress address;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // In "[::1]:9100" the bracket closes at index 4, so the host is the 3 characters from
        // index 1 and the port starts at index 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return fail();
        const std::string host = text.substr(1, close - 1);
        const auto port = parse_port(std::string_view(text).substr(close + 2));
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
        if (!port || ::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) != 1) return fail();
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(*port);
        address.length = sizeof(sockaddr_in6);
        return Result<SocketAddress>::ok(address);
    }

    // An IPv6 address without brackets fails: "::1:80" splits into "::1" and "80", and the IPv4
    // parser refuses "::1".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return fail();
    const std::string host = text.substr(0, colon);
    const auto port = parse_port(std::string_view(text).substr(colon + 1));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    // inet_pton takes only the strict four-part dotted-decimal form.
    if (!port || ::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1) return fail();
    v4->sin_family = AF_INET;
    v4->sin_port = htons(*port);
    address.length = sizeof(sockaddr_in);
    return Result<SocketAddress>::ok(address);
}

// Starts the connection on a non-blocking socket and waits for it with poll(), because a blocking
// connect() would follow the kernel's own, much longer limit. The descriptor returned on success
// is back in blocking mode.
Result<Fd> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    Fd fd(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return Result<Fd>::fail(errno_text(errno));

    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) !=
        0) {
        if (errno != EINPROGRESS) return Result<Fd>::fail(errno_text(errno));
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            // Worked out anew on each pass, so signals that interrupt poll() cannot stretch the
            // limit. Rounding up turns 0.4 ms left into a 1 ms wait instead of an early time-out.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return Result<Fd>::fail(errno_text(ETIMEDOUT));
            pollfd pfd{fd.get(), POLLOUT, 0};
            const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return Result<Fd>::fail(errno_text(errno));
            if (ready == 0) return Result<Fd>::fail(errno_text(ETIMEDOUT));
            break;
        }
        // A poll() that returns ready only says the attempt has ended; SO_ERROR tells whether it
        // succeeded or, for example, was refused.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return Result<Fd>::fail(errno_text(errno));
        if (err != 0) return Result<Fd>::fail(errno_text(err));
    }

    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Result<Fd>::fail(errno_text(errno));
    return Result<Fd>::ok(std::move(fd));
}

// Returns 0 or the errno value. The existing flags are read first so that the others survive.
int set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return errno;
    return 0;
}

void discard_incoming(int fd) {
    std::uint8_t sink[4096];
    // MSG_DONTWAIT ends the loop once the queue is empty, even on a blocking socket; a closed
    // connection or an error ends it too.
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

// Returns nothing on success, or the error text. The descriptor must be non-blocking for
// stall_timeout to count, since a blocking write would wait inside the call. The limit covers one
// wait, not the whole job: with 5 s, a printer that pauses 4 s before each of ten chunks still
// finishes after 40 s.
std::optional<std::string> write_all(int fd, FdKind kind, const std::vector<std::uint8_t>& bytes,
                                     std::chrono::milliseconds stall_timeout) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::uint8_t* data = bytes.data() + written;
        const std::size_t left = bytes.size() - written;
        // A printer that hangs up must fail the write, not raise SIGPIPE.
        const ssize_t n =
            kind == FdKind::socket ? ::send(fd, data, left, MSG_NOSIGNAL) : ::write(fd, data, left);
        if (n >= 0) {
            // A call may take only part of the data; the next pass goes on from the first byte not
            // yet accepted.
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno_text(errno);
        // Sockets are also watched for input, so that whatever the printer sends back is read and
        // dropped while the output is stalled.
        const short wanted = kind == FdKind::socket ? POLLOUT | POLLIN : POLLOUT;
        pollfd pfd{fd, wanted, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(stall_timeout.count()));
        if (ready == 0) return std::string(kWriteTimedOut);
        if (ready < 0 && errno != EINTR) return errno_text(errno);
        if (ready > 0 && (pfd.revents & POLLIN)) discard_incoming(fd);
    }
    return std::nullopt;
}

}  // namespace tendora::printing
