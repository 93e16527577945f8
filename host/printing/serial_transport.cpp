#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

std::optional<speed_t> standard_speed(int baud) {
    static constexpr std::pair<int, speed_t> kSpeeds[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& [rate, speed] : kSpeeds)
        if (rate == baud) return speed;
    return std::nullopt;
}

// An open serial port, held exclusively until it is closed.
class SerialPort {
  public:
    static Result<SerialPort> open(const std::string& name, int baud, LineKind line) {
        if (baud <= 0) return Result<SerialPort>::fail("invalid baud rate " + std::to_string(baud));

        Fd fd(::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) return Result<SerialPort>::fail(errno_text(errno));

        // The lock keeps out other jobs of this host even when run with rights
        // that ignore TIOCEXCL; TIOCEXCL keeps out programs that do not lock.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return Result<SerialPort>::fail(errno_text(errno == EWOULDBLOCK ? EBUSY : errno));
        // A line printer device has no line to set up.
        if (line == LineKind::printer_device)
            return Result<SerialPort>::ok(SerialPort(std::move(fd), false));
        if (::ioctl(fd.get(), TIOCEXCL) != 0) return Result<SerialPort>::fail(errno_text(errno));
        SerialPort port(std::move(fd), true);

        termios tio{};
        if (::tcgetattr(port.fd(), &tio) != 0) return Result<SerialPort>::fail(errno_text(errno));
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // Reads give up after 5 s (VTIME counts tenths of a second).
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = static_cast<cc_t>(kWriteTimeout.count() / 100);
        const auto speed = standard_speed(baud);
        if (speed && (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0))
            return Result<SerialPort>::fail(errno_text(errno));
        if (::tcsetattr(port.fd(), TCSANOW, &tio) != 0)
            return Result<SerialPort>::fail(errno_text(errno));
        if (!speed) {
            if (const int err = set_arbitrary_line_speed(port.fd(), baud); err != 0)
                return Result<SerialPort>::fail(errno_text(err));
        }
        return Result<SerialPort>::ok(std::move(port));
    }

    SerialPort(SerialPort&&) noexcept = default;
    SerialPort& operator=(SerialPort&&) = delete;
    ~SerialPort() {
        if (fd_.valid() && terminal_) ::ioctl(fd_.get(), TIOCNXCL);
    }

    int fd() const { return fd_.get(); }
    bool terminal() const { return terminal_; }

  private:
    SerialPort(Fd fd, bool terminal) : fd_(std::move(fd)), terminal_(terminal) {}
    Fd fd_;
    bool terminal_;
};

// Waits for the device to take what the driver still holds. A stuck device
// would make tcdrain() wait for ever, so the queue is polled against a limit.
bool drained_in_time(int fd, const OutputQueueDepth& queued) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kSerialFlushTimeout;
    for (;;) {
        const int left = queued(fd);
        // A device that cannot tell holds nothing we could wait for.
        if (left <= 0) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Outcome failure(std::string message) {
    return Outcome{std::move(message), nullptr};
}

}  // namespace

Outcome print_escpos_serial(const std::string& port_name, std::optional<int> baud,
                            const std::vector<std::uint8_t>& bytes, LineKind line,
                            const OutputQueueDepth& queued) {
    auto port = SerialPort::open(port_name, baud.value_or(kDefaultBaud), line);
    if (!port) return failure("could not open " + port_name + " - " + port.error());
    const int fd = port.value().fd();

    if (auto error = write_all(fd, FdKind::terminal, bytes, kWriteTimeout))
        return failure("serial write failed on " + port_name + " - " + *error);

    if (!drained_in_time(fd, queued)) {
        // Dropped, so that closing the port does not wait on the stuck device too.
        if (port.value().terminal()) ::tcflush(fd, TCOFLUSH);
        return failure("printer at " + port_name + " did not accept the data in " +
                       std::to_string(kSerialFlushTimeout.count()) + " s");
    }
    // Lets the device take the last bytes before the line is closed.
    std::this_thread::sleep_for(kSerialSettlePause);
    return Outcome{std::nullopt, nullptr};
}

int terminal_output_queue(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return 0;
    return queued;
}

bool is_line_printer_device(const std::string& path) {
    static constexpr std::string_view kPrefix = "/dev/usb/lp";
    if (path.size() <= kPrefix.size() || path.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    for (std::size_t i = kPrefix.size(); i < path.size(); ++i)
        if (path[i] < '0' || path[i] > '9') return false;
    return true;
}

Outcome print_escpos_serial(const std::string& port_name, std::optional<int> baud,
                            const std::vector<std::uint8_t>& bytes) {
    const LineKind line =
        is_line_printer_device(port_name) ? LineKind::printer_device : LineKind::serial;
    return print_escpos_serial(port_name, baud, bytes, line, terminal_output_queue);
}

}  // namespace tendora::printing
