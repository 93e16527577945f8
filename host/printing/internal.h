// Pieces shared by the printer module's source files and its tests; not part
// of the host's interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <netinet/in.h>

#include "printing/printing.h"

namespace tendora::printing {

inline constexpr std::uint16_t kRawPrintPort = 9100;
inline constexpr std::chrono::milliseconds kProbeConnectTimeout{250};
inline constexpr std::chrono::milliseconds kPrintConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kWriteTimeout{5000};
inline constexpr std::chrono::milliseconds kSerialSettlePause{300};
inline constexpr std::chrono::seconds kSerialFlushTimeout{10};
inline constexpr std::chrono::milliseconds kSpoolerConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kSpoolerFinishTimeout{30000};
inline constexpr int kDefaultBaud = 9600;
inline constexpr int kProbeRunLength = 64;

struct LanPrinter {
    std::string host;
    std::uint16_t port = kRawPrintPort;
};

enum class SerialKind { usb, bluetooth, other };

struct SerialPrinter {
    std::string port;
    SerialKind kind = SerialKind::other;
};

// A print queue, or a USB line printer device offered like one.
struct SystemPrinter {
    std::string name;
    std::string port;
    std::string driver;
};

nlohmann::ordered_json to_json(const LanPrinter& printer);
nlohmann::ordered_json to_json(const SerialPrinter& printer);
nlohmann::ordered_json to_json(const SystemPrinter& printer);

// Probes port 9100 on every other host of the /24 around net's address.
// Throws std::system_error when a probe thread cannot be started.
std::vector<LanPrinter> scan_lan_9100(const NetworkSource& net);

std::vector<SerialPrinter> list_serial_ports();

// The print system's queues with their device URIs (credentials removed) and
// make and model; empty when the print system cannot be reached.
std::vector<SystemPrinter> list_cups_queues();

// Sends the bytes as one raw job and waits until it completed or failed.
Outcome print_to_cups_queue(const std::string& queue, const std::vector<std::uint8_t>& bytes,
                            std::chrono::milliseconds finish_timeout);

// "ipp://user:secret@host/x" -> "ipp://host/x": a device URI is shown to users.
std::string without_credentials(const std::string& uri);

std::vector<SystemPrinter> list_line_printers(const LinePrinterSource& source);

// "MFG:Xprinter;MDL:XP-80;" -> "Xprinter XP-80"; empty when neither is given.
std::string device_id_make_and_model(const std::string& id);

// A value or an error text, for the few fallible steps inside the module.
template <typename T>
class Result {
  public:
    static Result ok(T value) { return Result(std::move(value)); }
    static Result fail(std::string message) { return Result(Failure{std::move(message)}); }

    bool has_value() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return has_value(); }
    T& value() { return std::get<T>(state_); }
    const std::string& error() const { return std::get<Failure>(state_).message; }

  private:
    struct Failure {
        std::string message;
    };
    explicit Result(T value) : state_(std::move(value)) {}
    explicit Result(Failure failure) : state_(std::move(failure)) {}
    std::variant<T, Failure> state_;
};

// Owns a file descriptor; closes it once.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

  private:
    int fd_ = -1;
};

// The operating system's description of an errno value.
std::string errno_text(int err);

// A numeric socket address, IPv4 or IPv6.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// Parses "a.b.c.d:port" or "[v6]:port"; names are never resolved.
Result<SocketAddress> parse_socket_address(const std::string& text);

// Opens a TCP connection, giving up after the time-out. The socket is
// returned in blocking mode.
Result<Fd> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds timeout);

// Sets a line speed that has no termios constant, through the kernel's
// arbitrary-rate interface. Answers 0 or an errno value.
int set_arbitrary_line_speed(int fd, int baud);

// The text for a write that made no progress within its time-out.
inline constexpr const char* kWriteTimedOut = "write timed out";

enum class FdKind { socket, terminal };

// Writes every byte to a non-blocking descriptor, retrying partial writes;
// fails when no byte could be written for `stall_timeout`. On a socket, what
// the peer sends meanwhile is read and dropped: printers send status bytes,
// and left unread they make close() reset the connection, which discards the
// receipt's unsent tail.
std::optional<std::string> write_all(int fd, FdKind kind, const std::vector<std::uint8_t>& bytes,
                                     std::chrono::milliseconds stall_timeout);

// Reads and drops whatever a socket has received so far.
void discard_incoming(int fd);

// Answers 0 or an errno value.
int set_nonblocking(int fd);

// A serial line gets 8N1 and its speed; a line printer device (/dev/usb/lp*)
// is written as it is.
enum class LineKind { serial, printer_device };

// The bytes a port's driver still holds for the device, 0 when it cannot tell.
using OutputQueueDepth = std::function<int(int fd)>;
int terminal_output_queue(int fd);

bool is_line_printer_device(const std::string& path);

// print_escpos_serial with the kind of port and the queue probe chosen.
Outcome print_escpos_serial(const std::string& port_name, std::optional<int> baud,
                            const std::vector<std::uint8_t>& bytes, LineKind line,
                            const OutputQueueDepth& queued);

}  // namespace tendora::printing
