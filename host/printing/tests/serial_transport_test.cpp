#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "printing/internal.h"

namespace tendora::printing {
namespace {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal: the module prints to its slave side, the test reads the master.
struct Pty {
    Fd master;
    std::string slave;

    static std::optional<Pty> open() {
        Fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
            return std::nullopt;
        char name[128];
        if (::ptsname_r(master.get(), name, sizeof name) != 0) return std::nullopt;
        return Pty{std::move(master), name};
    }

    // Reads until `count` bytes arrived or nothing came for a second.
    std::vector<std::uint8_t> read(std::size_t count) const {
        std::vector<std::uint8_t> received;
        while (received.size() < count) {
            pollfd pfd{master.get(), POLLIN, 0};
            if (::poll(&pfd, 1, 1000) != 1) break;
            std::uint8_t buffer[4096];
            const ssize_t n = ::read(master.get(), buffer, sizeof buffer);
            if (n <= 0) break;
            received.insert(received.end(), buffer, buffer + n);
        }
        return received;
    }

    speed_t output_speed() const {
        Fd fd(::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios tio{};
        ::tcgetattr(fd.get(), &tio);
        return ::cfgetospeed(&tio);
    }
};

std::vector<std::uint8_t> receipt_bytes() {
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 8; ++round)
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

TEST(PrintEscposSerial, DeliversRawBytesAtTheChosenSpeed) {
    struct Case {
        std::optional<int> baud;
        speed_t expected;
    };
    for (const auto& [baud, expected] : {Case{std::nullopt, B9600}, Case{115200, B115200}}) {
        auto pty = Pty::open();
        ASSERT_TRUE(pty);
        const auto bytes = receipt_bytes();
        auto received = std::async(std::launch::async, [&] { return pty->read(bytes.size()); });

        const auto started = Clock::now();
        const Outcome outcome = print_escpos_serial(pty->slave, baud, bytes);
        const auto took = Clock::now() - started;

        EXPECT_FALSE(outcome.error) << *outcome.error;
        EXPECT_TRUE(outcome.value.is_null());
        // Raw mode: no newline translation, no control characters eaten.
        EXPECT_EQ(received.get(), bytes);
        EXPECT_GE(took, std::chrono::milliseconds(300));
        EXPECT_EQ(pty->output_speed(), expected);
    }
}

TEST(PrintEscposSerial, AcceptsARateWithoutATermiosConstant) {
    auto pty = Pty::open();
    ASSERT_TRUE(pty);
    const std::vector<std::uint8_t> bytes{0x1b, 0x40, 'o', 'k', 0x0a};
    auto received = std::async(std::launch::async, [&] { return pty->read(bytes.size()); });
    const Outcome outcome = print_escpos_serial(pty->slave, 250000, bytes);
    EXPECT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(received.get(), bytes);
}

TEST(PrintEscposSerial, FailsToOpenAPortHeldByAnotherProgram) {
    auto pty = Pty::open();
    ASSERT_TRUE(pty);
    int ready[2], release[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);

    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another printing program: holds the port the same exclusive way.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(pty->slave.c_str(), O_RDWR | O_NOCTTY);
        const bool held =
            fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0;
        const char state = held ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        char done;
        (void)!::read(release[0], &done, 1);
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);

    const Outcome outcome =
        state == 'y' ? print_escpos_serial(pty->slave, std::nullopt, {0x1b, 0x40}) : Outcome{};
    ::close(release[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);

    ASSERT_EQ(state, 'y') << "the holder could not take the port";
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "could not open " + pty->slave + " - Device or resource busy");
    EXPECT_TRUE(pty->read(1).empty()) << "bytes reached a port held by someone else";
}

TEST(PrintEscposSerial, ReportsPortsThatCannotBeUsed) {
    struct Case {
        std::string port;
        std::optional<int> baud;
        std::string error;
    };
    auto pty = Pty::open();
    ASSERT_TRUE(pty);
    for (const auto& [port, baud, error] : {
             Case{"/dev/tendora-no-such-port", std::nullopt,
                  "could not open /dev/tendora-no-such-port - No such file or directory"},
             Case{"/dev/null", std::nullopt,
                  "could not open /dev/null - Inappropriate ioctl for device"},
             Case{pty->slave, 0, "could not open " + pty->slave + " - invalid baud rate 0"},
         }) {
        const Outcome outcome = print_escpos_serial(port, baud, {0x0a});
        ASSERT_TRUE(outcome.error) << port;
        EXPECT_EQ(*outcome.error, error);
    }
}

TEST(PrintEscposSerial, GivesUpOnAPortThatStopsTakingBytes) {
    auto pty = Pty::open();
    ASSERT_TRUE(pty);
    // Nobody reads the master, so the terminal's buffer fills and stays full.
    const std::vector<std::uint8_t> bytes(std::size_t{4} << 20, 0x20);
    const auto started = Clock::now();
    const Outcome outcome = print_escpos_serial(pty->slave, std::nullopt, bytes);
    const auto waited = Clock::now() - started;

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "serial write failed on " + pty->slave + " - write timed out");
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    // The time-out counts from the last byte taken, and buffers drain in steps.
    EXPECT_LT(waited, std::chrono::milliseconds(11000));
}

TEST(PrintEscposSerial, GivesUpOnADeviceThatNeverTakesItsQueueAndReleasesThePort) {
    auto pty = Pty::open();
    ASSERT_TRUE(pty);
    const std::vector<std::uint8_t> bytes{0x1b, 0x40, 'x', 0x0a};
    auto received = std::async(std::launch::async, [&] { return pty->read(bytes.size()); });
    // The driver keeps reporting bytes it could not hand to the device.
    const auto stuck = [](int) { return 42; };
    const auto started = Clock::now();
    const Outcome outcome =
        print_escpos_serial(pty->slave, std::nullopt, bytes, LineKind::serial, stuck);
    const auto waited = Clock::now() - started;

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "printer at " + pty->slave + " did not accept the data in 10 s");
    EXPECT_GE(waited, std::chrono::milliseconds(9900));
    EXPECT_LT(waited, std::chrono::milliseconds(13000));
    EXPECT_EQ(received.get(), bytes);
    Fd again(::open(pty->slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(again.valid());
    EXPECT_EQ(::flock(again.get(), LOCK_EX | LOCK_NB), 0) << "the port is still held";
}

TEST(PrintEscposSerial, WritesALinePrinterDeviceWithoutLineSettings) {
    char dir[] = "/tmp/tendora-lp-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    // A FIFO stands in for the device: it takes bytes but is no terminal.
    const std::string device = std::string(dir) + "/lp0";
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    Fd reader(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.valid());
    const auto bytes = receipt_bytes();

    const Outcome outcome = print_escpos_serial(device, std::nullopt, bytes,
                                                LineKind::printer_device, terminal_output_queue);

    EXPECT_FALSE(outcome.error) << *outcome.error;
    std::vector<std::uint8_t> got(bytes.size() + 1);
    const ssize_t n = ::read(reader.get(), got.data(), got.size());
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, bytes);
    ::unlink(device.c_str());
    ::rmdir(dir);
}

TEST(PrintEscposSerial, TellsLinePrinterDevicesFromSerialPorts) {
    for (const auto& [path, expected] : std::vector<std::pair<std::string, bool>>{
             {"/dev/usb/lp0", true},
             {"/dev/usb/lp12", true},
             {"/dev/usb/lp", false},
             {"/dev/usb/lp0x", false},
             {"/dev/usb/lp0/../../ttyS0", false},
             {"/dev/ttyUSB0", false},
             {"/dev/lp0", false},
         })
        EXPECT_EQ(is_line_printer_device(path), expected) << path;
}

}  // namespace
}  // namespace tendora::printing
