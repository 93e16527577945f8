#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
    static Result<SerialPort> open(const std::string& name, int baud) {
        if (baud <= 0) return Result<SerialPort>::fail("invalid baud rate " + std::to_string(baud));

        Fd fd(::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) return Result<SerialPort>::fail(errno_text(errno));

        // The lock keeps out other jobs of this host even when run with rights
        // that ignore TIOCEXCL; TIOCEXCL keeps out programs that do not lock.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return Result<SerialPort>::fail(errno_text(errno == EWOULDBLOCK ? EBUSY : errno));
        if (::ioctl(fd.get(), TIOCEXCL) != 0) return Result<SerialPort>::fail(errno_text(errno));
        SerialPort port(std::move(fd));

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
        if (fd_.valid()) ::ioctl(fd_.get(), TIOCNXCL);
    }

    int fd() const { return fd_.get(); }

  private:
    explicit SerialPort(Fd fd) : fd_(std::move(fd)) {}
    Fd fd_;
};

Outcome failure(std::string message) {
    return Outcome{std::move(message), nullptr};
}

}  // namespace

Outcome print_escpos_serial(const std::string& port_name, std::optional<int> baud,
                            const std::vector<std::uint8_t>& bytes) {
    auto port = SerialPort::open(port_name, baud.value_or(kDefaultBaud));
    if (!port) return failure("could not open " + port_name + " - " + port.error());

    if (auto error = write_all(port.value().fd(), FdKind::terminal, bytes, kWriteTimeout))
        return failure("serial write failed on " + port_name + " - " + *error);

    // A failed drain is not worth failing a receipt that was written.
    ::tcdrain(port.value().fd());
    // Lets the device take the last bytes before the line is closed.
    std::this_thread::sleep_for(kSerialSettlePause);
    return Outcome{std::nullopt, nullptr};
}

}  // namespace tendora::printing
