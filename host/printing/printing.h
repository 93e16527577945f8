// Native printer access: discovery of LAN and serial printers and the raw
// transports that hand a finished byte stream to a receipt printer.
//
// Every function here may be called from any thread: none keeps state
// between calls, and each opens and closes its own sockets and ports.
// Argument types and ranges are checked by the bridge before these run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tendora::printing {

// What a host command answers: an error string for the user, or the JSON
// value (null for the print commands).
struct Outcome {
    std::optional<std::string> error;
    nlohmann::ordered_json value;
};

// The computer's own IPv4 address, from which the scanned /24 is derived.
class NetworkSource {
  public:
    virtual ~NetworkSource() = default;
    virtual std::optional<std::string> local_ipv4() const = 0;
};

// The address on the default route, found by connecting a UDP socket (which
// sends no packet).
std::unique_ptr<NetworkSource> system_network_source();

// Always answers the given address; for tests and automation builds that must
// scan a loopback network instead of the real one.
std::unique_ptr<NetworkSource> fixed_network_source(std::string ipv4);

// The USB line printer devices (/dev/usb/lp*) present.
class LinePrinterSource {
  public:
    virtual ~LinePrinterSource() = default;
    virtual std::vector<std::string> devices() const = 0;
};

std::unique_ptr<LinePrinterSource> system_line_printer_source();

// Always answers the given paths; for tests.
std::unique_ptr<LinePrinterSource> fixed_line_printer_source(std::vector<std::string> paths);

// discover_printers: {"lan": [...], "system": [...], "serial": [...]}; system
// holds the print queues, then the USB line printer devices.
Outcome discover_printers(bool scan_lan, const NetworkSource& net);
Outcome discover_printers(bool scan_lan, const NetworkSource& net,
                          const LinePrinterSource& line_printers);

// print_escpos: raw TCP to a literal IP address.
Outcome print_escpos(const std::string& host, int port, const std::vector<std::uint8_t>& bytes);

// print_escpos_serial: 8N1, no flow control, exclusive, 9600 baud by default.
Outcome print_escpos_serial(const std::string& port_name, std::optional<int> baud,
                            const std::vector<std::uint8_t>& bytes);

// print_escpos_spooler: one raw job to a print queue, or straight to a USB
// line printer device when the name is its path.
Outcome print_escpos_spooler(const std::string& printer_name,
                             const std::vector<std::uint8_t>& bytes);

}  // namespace tendora::printing
